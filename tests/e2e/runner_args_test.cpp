// Bad arguments stop kovra-run before anything runs: status 2, one line naming the problem, the
// usage line, and no output file left behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>

#include "runner_files.h"

namespace {

// A limit on memory, so that a runner that reads without bounds fails rather than takes the
// machine's memory (not under the address sanitizer, whose shadow memory needs the space).
#if defined(__SANITIZE_ADDRESS__)
const std::string kMemoryLimit;
#else
// The shell counts this in kilobytes, so it is about 2 GB of address space. RunKovraRun puts the
// text straight in front of the runner's path, hence the separator at its end.
const std::string kMemoryLimit = "ulimit -v 2000000; ";
#endif

// Runs the program once for each row of a table and holds every run to the same rules. The rows
// share one scratch folder, so a file left by one run would also fail the rows after it.
TEST(RunnerArguments, EachBadArgumentIsNamedAndLeavesNoFiles) {
    Scratch s;
    // Kept apart from the file so that its content can be compared after each run.
    const std::string keysText = "x n @5:q x\n";
    const std::string keysOk = s.Write("ok.keys", keysText);
    // Other names of the key file: a link to it, and a second name of the same file.
    ASSERT_EQ(symlink(keysOk.c_str(), (s / "link.keys").c_str()), 0);
    // The name ends in .pgm so that, given to --shot, it passes the check of the file's ending and
    // reaches the comparison with the key file.
    ASSERT_EQ(link(keysOk.c_str(), (s / "hard.pgm").c_str()), 0);
    const std::string nul = s.Write("nul.keys", std::string("x\n\0n", 4));
    // One token of a million bytes: the message may quote only its beginning.
    const std::string longToken = s.Write("long.keys", "x " + std::string(1000000, 'n'));
    // Terminal control bytes in a key name; the message must show them as the printable text \x1b
    // and \x07.
    const std::string escapes = s.Write("escapes.keys", "x \x1b]0;title\x07\n");
    const std::string badName = s.Write("bad_name.keys", "x\n# fine\n n Sapce\n");
    const std::string badAt = s.Write("bad_at.keys", "x @4x:q\n");
    const std::string badStar = s.Write("bad_star.keys", "Left*0\n");
    const std::string badByte = s.Write("bad_byte.keys", "byte:0\n");
    // Two empty lines come first, so the expected line is 3; 300 is above the highest allowed
    // value, 255.
    const std::string badScan = s.Write("bad_scan.keys", "\n\nscan:300\n");
    // Outputs that a run would write, given ahead of each case.
    const std::string outs =
        "--shot exit:" + (s / "e.png") + " --shot wait:1:" + (s / "w.pgm") + " ";
    // The arguments pass through the shell, which is why a row can redirect standard input or
    // build an escape byte with printf. The message is only a part of the first error line, so a
    // row may give just its telling words.
    const struct {
        std::string args, message;
    } cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"extra", "unexpected argument 'extra'"},
        {"--keys", "--keys needs a value"},
        {"--keys " + (s / "missing.keys"), "cannot read the key file '" + (s / "missing.keys")},
        {"--keys " + s / "", "cannot read the key file"},  // a folder
        {"--keys " + badName, "line 3: unknown key 'Sapce'"},
        {"--keys " + badAt, "line 1: malformed @N: prefix in '@4x:q'"},
        {"--keys " + badStar, "malformed *K suffix in 'Left*0'"},
        {"--keys " + badByte, "byte:N needs N in 1..255"},
        {"--keys " + badScan, "line 3: scan:N needs N in 0..255"},
        {"--keys " + keysOk + " --keys " + keysOk, "--keys given twice"},
        {"--start 25:00:00.00", "bad --start '25:00:00.00'"},
        {"--start 12:60:00.00", "bad --start '12:60:00.00'"},
        {"--start 12:00:00", "bad --start '12:00:00'"},
        {"--start 1:00:00.00", "bad --start '1:00:00.00'"},
        {"--start 12:00:00.00 --start 12:00:00.00", "--start given twice"},
        {"--max-frames -1", "bad --max-frames '-1'"},
        {"--max-frames 10x", "bad --max-frames '10x'"},
        {"--max-frames 99999999999", "bad --max-frames"},
        {"--shot frame:0:" + (s / "a.pgm"), "bad --shot 'frame:0:"},
        {"--shot wait:x:" + (s / "a.pgm"), "bad --shot 'wait:x:"},
        {"--shot soon:" + (s / "a.pgm"), "WHEN is frame:N, wait:K or exit"},
        {"--shot exit:", "no file after the moment"},
        {"--shot frame:3", "no file after the moment"},
        {"--shot exit:" + (s / "a.bmp"), "the file must end in .png or .pgm"},
        {"--trace", "--trace needs a value"},
        {"--trace " + (s / "a.jsonl") + " --trace " + (s / "b.jsonl"), "--trace given twice"},
        // Two outputs on one file, or an output on the key file, however the paths are spelled.
        {"--tones " + (s / "a.pgm") + " --shot exit:" + (s / "a.pgm"),
         "'" + (s / "a.pgm") + "' is the same file as '" + (s / "a.pgm") + "'"},
        {"--trace " + (s / "a.jsonl") + " --tones " + (s / "./a.jsonl"),
         "'" + (s / "./a.jsonl") + "' is the same file as"},
        {"--shot frame:3:" + (s / "a.pgm") + " --shot exit:" + (s / "../" + s.Name() + "/a.pgm"),
         "is the same file as"},
        {"--keys " + keysOk + " --trace " + keysOk, "is the key script '" + keysOk + "'"},
        {"--keys " + keysOk + " --trace " + (s / "./ok.keys"), "is the key script"},
        {"--keys " + keysOk + " --tones " + (s / "link.keys"), "is the key script"},
        {"--keys " + keysOk + " --shot exit:" + (s / "hard.pgm"), "is the key script"},
        {"--keys - --trace " + keysOk + " <" + keysOk, "is the key script (standard input)"},
        // A file that is not a key script, and messages that quote input short and escaped.
        {"--keys " + nul, "line 2: a NUL byte: this is not a key script"},
        {"--keys /dev/zero", "line 1: a NUL byte"},
        {"--keys " + longToken, "more than 64 bytes: 'nnnnnnnn"},
        {"--keys " + escapes, "unknown key '\\x1b]0;title\\x07'"},
        {"--max-frames " + std::string(1000, '9'), "bad --max-frames '999"},
        {"\"$(printf 'x\\033[2J')\"", "unexpected argument 'x\\x1b[2J'"},
        {"--trace " + (s / "no/such/dir/t.jsonl"), "cannot write '" + (s / "no/such/dir/t.jsonl")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // The valid shots come before the row's own arguments, so a runner that opened outputs
        // while still reading its options would leave e.png or w.pgm behind.
        const RunResult r = RunKovraRun(s, outs + c.args, kMemoryLimit);
        EXPECT_EQ(r.status, 2);
        const auto lines = Lines(r.err);
        EXPECT_EQ(lines.size(), 2u) << r.err.substr(0, 300);
        // The checks below index both lines, so a row with another count is left here, and the
        // remaining rows still run.
        if (lines.size() != 2) continue;
        // Holds for the rows with a million-byte token and a thousand nines too, so long input
        // cannot be echoed whole.
        EXPECT_LT(lines[0].size(), 400u);
        // Printable ASCII only, 32 to 126, so that no control byte from the input reaches the
        // terminal.
        EXPECT_TRUE(std::all_of(lines[0].begin(), lines[0].end(),
                                [](char ch) { return ch >= 32 && ch < 127; }))
            << lines[0].substr(0, 300);
        EXPECT_EQ(lines[0].rfind("kovra-run: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1].rfind("usage: kovra-run ", 0), 0u) << lines[1];
        EXPECT_EQ(r.out, "");
        // The names that the shots put first and the rows themselves would create; a.bmp is left
        // out, as its row is refused for that ending.
        for (const char* name : {"e.png", "w.pgm", "a.pgm", "a.jsonl", "b.jsonl"}) {
            EXPECT_FALSE(Exists(s / name)) << name;
        }
        // Several rows name this file as an output, directly or through a link; opening it for
        // writing would have emptied it.
        EXPECT_EQ(ReadFile(keysOk), keysText);
        // A name with a leading dot would be a half-made output left under a temporary name.
        for (const std::string& name : s.Files()) EXPECT_NE(name[0], '.') << name;
    }
}

// The output that fails comes last, after one that exists and one that does not. Both must be as
// before: the old file with its text, the new one absent.
TEST(RunnerArguments, AnOutputThatCannotBeOpenedLeavesEarlierOnesAsTheyWere) {
    Scratch s;
    const std::string old = s.Write("old.jsonl", "kept\n");
    const RunResult r = RunKovraRun(s, "--trace " + old + " --tones " + (s / "new.jsonl") +
                                           " --shot exit:" + (s / "nowhere/e.pgm"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write '" + (s / "nowhere/e.pgm") + "'"), std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(old), "kept\n");
    EXPECT_FALSE(Exists(s / "new.jsonl"));
}

// Here --help follows a valid --trace, and still no trace file may appear. The usage goes to
// standard output with status 0, where a bad argument sends it to standard error with status 2.
TEST(RunnerArguments, HelpPrintsTheUsageAndRunsNothing) {
    Scratch s;
    const RunResult r = RunKovraRun(s, "--trace " + (s / "t.jsonl") + " --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: kovra-run [--start HH:MM:SS.CC] [--keys FILE|-]", 0), 0u)
        << r.out;
    EXPECT_NE(r.out.find("--max-frames N"), std::string::npos);
    EXPECT_FALSE(Exists(s / "t.jsonl"));
}

}  // namespace
