/*
 * Checks the key script parser, the streaming reader and the scripted keyboard that feeds parsed
 * keys to a headless back end. The parser and reader tests compare each token's fields, line
 * number and error text with literal expectations. The keyboard tests go through a fixture that
 * parses a script, hooks the keyboard to the back end and then reads keys as a program would.
 * Untimed tokens are typed when a read has to wait, timed ones at program start or at the start of
 * a frame, and both leave the script strictly in written order.
 */
#include "platform/key_script/scripted_keyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"
#include "support/test_support.h"

namespace {

// One token and the key it must parse to. An untimed token has frame 0, and a token without a
// repeat suffix has count 1. The text doubles as an expectation, because the parsed key must keep
// the token's full spelling, prefix and suffix included.
struct TokenCase {
    const char* text;
    uint8_t code;
    bool extended;
    bool timed;
    uint32_t frame;
    uint32_t count;
};

// The awkward rows are those where a marker character is itself the key: "@" alone is a key, "**3"
// is the star key three times, and "@7::" is the colon key at frame 7. "@0:Enter" differs from
// "Enter" only in its timed flag, so frame 0 alone cannot tell the two apart.
TEST(KeyScript, EveryKindOfTokenGivesItsKey) {
    const TokenCase cases[] = {
        {"y", 'y', false, false, 0, 1},        {"6", '6', false, false, 0, 1},
        {"-", '-', false, false, 0, 1},        {"@", '@', false, false, 0, 1},
        {"*", '*', false, false, 0, 1},        {":", ':', false, false, 0, 1},
        {"Space", 32, false, false, 0, 1},     {"Enter", 13, false, false, 0, 1},
        {"Esc", 27, false, false, 0, 1},       {"Tab", 9, false, false, 0, 1},
        {"Backspace", 8, false, false, 0, 1},  {"Left", 75, true, false, 0, 1},
        {"Right", 77, true, false, 0, 1},      {"Up", 72, true, false, 0, 1},
        {"Down", 80, true, false, 0, 1},       {"PgUp", 73, true, false, 0, 1},
        {"PgDn", 81, true, false, 0, 1},       {"Home", 71, true, false, 0, 1},
        {"End", 79, true, false, 0, 1},        {"Ins", 82, true, false, 0, 1},
        {"Del", 83, true, false, 0, 1},        {"CtrlLeft", 115, true, false, 0, 1},
        {"CtrlRight", 116, true, false, 0, 1}, {"F1", 59, true, false, 0, 1},
        {"F10", 68, true, false, 0, 1},        {"byte:1", 1, false, false, 0, 1},
        {"byte:255", 255, false, false, 0, 1}, {"scan:0", 0, true, false, 0, 1},
        {"scan:255", 255, true, false, 0, 1},  {"@40:q", 'q', false, true, 40, 1},
        {"@0:Enter", 13, false, true, 0, 1},   {"@1:-*5", '-', false, true, 1, 5},
        {"Left*200", 75, true, false, 0, 200}, {"**3", '*', false, false, 0, 3},
        {"@7::", ':', false, true, 7, 1},      {"@3:byte:200*2", 200, false, true, 3, 2},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ScriptKey> keys;
        std::string error;
        ASSERT_TRUE(ParseKeyScript(c.text, keys, error)) << error;
        // Stops the test here unless there is exactly one key, since the checks below index
        // keys[0].
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].code, c.code);
        EXPECT_EQ(keys[0].extended, c.extended);
        EXPECT_EQ(keys[0].timed, c.timed);
        EXPECT_EQ(keys[0].frame, c.frame);
        EXPECT_EQ(keys[0].count, c.count);
        EXPECT_EQ(keys[0].text, c.text);
    }
}

TEST(KeyScript, BlanksNewlinesAndCommentsSeparateTokensAndLinesAreCounted) {
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(
        ParseKeyScript("# leave the title\nx\tn # decline\r\n\n  @40:q#quit\nx", keys, error))
        << error;
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].text, "x");
    EXPECT_EQ(keys[0].line, 2u);
    EXPECT_EQ(keys[1].text, "n");
    EXPECT_EQ(keys[2].text, "@40:q");
    EXPECT_EQ(keys[2].line, 4u);
    EXPECT_EQ(keys[3].line, 5u);
    // The vector still holds four keys from the first parse, so this also shows that parsing
    // replaces old contents. A script without keys is valid.
    EXPECT_TRUE(ParseKeyScript("  # nothing but a comment\n\n", keys, error));
    EXPECT_TRUE(keys.empty());
}

TEST(KeyScript, BadTokensAreNamedWithTheirLine) {
    const struct {
        // A std::string rather than a C string, because some scripts contain NUL bytes, which
        // would otherwise end them early.
        std::string script;
        std::string message;
    } cases[] = {
        {"x\n  Foo", "line 2: unknown key 'Foo'"},
        {"enter", "line 1: unknown key 'enter'"},
        {"F11", "unknown key 'F11'"},
        {"xy", "unknown key 'xy'"},
        {"*5", "unknown key '*5'"},
        {"\xc3\xa9", "unknown key"},
        {"@40q", "malformed @N: prefix in '@40q'"},
        {"@:q", "malformed @N: prefix in '@:q'"},
        {"@-1:q", "malformed @N: prefix"},
        {"@99999999999:q", "malformed @N: prefix"},
        {"@4:", "no key after the @N: prefix in '@4:'"},
        {"q*", "malformed *K suffix in 'q*'"},
        {"q*0", "malformed *K suffix in 'q*0'"},
        {"q*x", "malformed *K suffix"},
        {"q*1000001", "malformed *K suffix"},
        {"@3:Left*2*2", "unknown key 'Left*2' in '@3:Left*2*2'"},
        {"byte:0", "byte:N needs N in 1..255, not 'byte:0'"},
        {"byte:256", "byte:N needs N in 1..255"},
        {"byte:", "byte:N needs N in 1..255"},
        {"byte:1x", "byte:N needs N in 1..255"},
        {"scan:256", "scan:N needs N in 0..255, not 'scan:256'"},
        {"scan:-1", "scan:N needs N in 0..255"},
        {"x\n\n@0:y", "line 3: '@0:y' is typed when the program starts, so it must come before"},
        // Not a key script at all: a NUL anywhere, in a token or a comment.
        {std::string("x\ny\0z", 5), "line 2: a NUL byte: this is not a key script"},
        {std::string("x # a\0", 7), "line 1: a NUL byte"},
        // Messages quote a short prefix of a long token, and control bytes escaped.
        {"x\n" + std::string(100000, 'y'),
         "line 2: no key is written with more than 64 bytes: '" + std::string(48, 'y') + "...'"},
        {"\x1b[2J\x7f", "unknown key '\\x1b[2J\\x7f'"},
        {"@1:\x01*2", "unknown key '\\x01' in '@1:\\x01*2'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<ScriptKey> keys;
        std::string error;
        EXPECT_FALSE(ParseKeyScript(c.script, keys, error));
        // The expected text is only a part of the message, so several rows leave out the line
        // number or the quoted token.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The bound holds even for the token of 100000 bytes, because only its first 48 are
        // quoted.
        EXPECT_LT(error.size(), 150u);
        // Bytes from 0x80 up fail this test whether char is signed or not, so the raw UTF-8 row
        // proves that such bytes are escaped too.
        for (const char ch : error) EXPECT_TRUE(ch >= 32 && ch < 127) << error;
    }
}

// A script read from a stream comes in chunks: tokens and lines across the chunks' edges are whole,
// and the reader never needs the whole text at once.
TEST(KeyScript, AStreamIsReadTokenByTokenAcrossItsChunks) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // Tokens of several lengths, so that chunk edges fall inside tokens and comments.
    std::string text;
    uint64_t expected = 0;
    // Three tokens make a cycle of 28 bytes and two lines, repeated until the text fills at least
    // five chunks.
    for (int i = 0; text.size() < 5 * kKeyScriptChunk; ++i) {
        text += i % 3 == 0 ? "@7:Left*3 " : i % 3 == 1 ? "byte:200 # note\n" : "x\n";
        ++expected;
    }
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
    // Going back to the start is also what C requires between writing a stream and reading it.
    std::rewind(f);
    KeyScriptReader reader(f);
    std::FILE* copy = std::tmpfile();
    // Set before the first token is read, so that the copy misses nothing.
    reader.CopyTo(copy);
    ScriptKey key;
    std::string error;
    uint64_t n = 0, line = 1;
    while (reader.Next(key, error)) {
        SCOPED_TRACE(n);
        const char* want = n % 3 == 0 ? "@7:Left*3" : n % 3 == 1 ? "byte:200" : "x";
        ASSERT_EQ(key.text, want);
        ASSERT_EQ(key.line, line);
        line += n % 3 != 0;
        ++n;
    }
    // Next returns false at the end and on a bad token alike; an empty error tells them apart.
    EXPECT_EQ(error, "");
    EXPECT_EQ(n, expected);
    // The copy is the text as read.
    std::rewind(copy);
    // One byte of spare room lets the read count expose a copy that is longer than the text.
    std::string copied(text.size() + 1, '\0');
    EXPECT_EQ(std::fread(copied.data(), 1, copied.size(), copy), text.size());
    copied.resize(text.size());
    EXPECT_EQ(copied, text);
    std::fclose(copy);
    std::fclose(f);
}

// A stand-in for the program: the headless back end with the scripted keyboard on its hooks.
class ScriptedRun : public ::testing::Test {
  protected:
    void Load(const char* script) {
        std::vector<ScriptKey> keys;
        std::string error;
        ASSERT_TRUE(ParseKeyScript(script, keys, error)) << error;
        keyboard = std::make_unique<ScriptedKeyboard>(h.backend, std::move(keys));
        // The hooks capture the fixture, so they see inPlay and frame as they are at each call,
        // and a test changes the mode just by assigning them. They are in place before
        // AtProgramStart types the @0 tokens.
        h.backend.onKeyWait = [this] { keyboard->AtKeyWait(inPlay, frame); };
        h.backend.onKeystrokeRead = [this] { keyboard->AtKeystrokeRead(inPlay); };
        keyboard->AtProgramStart();
    }
    // The counter rises first, so the first frame of play is 1 and 0 means that none has started.
    void StartFrame() { keyboard->AtFrameStart(++frame); }
    // Reads only while a key is available, so it never causes a wait and never pulls in an untimed
    // token.
    std::string Drain() {  // what the program would read without waiting
        std::string s;
        while (KeyAvailable()) s += static_cast<char>(ReadKeyByte());
        return s;
    }
    // What the read that finds the script run out says; empty when it reads a key.
    std::string RunOutMessage() {
        try {
            ReadKeyByte();
        } catch (const KeysExhausted& e) {
            return e.what();
        }
        return "";
    }

    ScopedHeadless h;
    std::unique_ptr<ScriptedKeyboard> keyboard;
    bool inPlay = false;
    uint32_t frame = 0;
};

// An extended key is read as two bytes, 0 and then its code, and the second byte needs no new
// wait. The six bytes read here are therefore four keystrokes, and the fifth wait finds nothing
// left.
TEST_F(ScriptedRun, PlainTokensAreTypedOneAtEachWaitAndRepeatsCountAsTokens) {
    Load("x Left*2 n");
    EXPECT_FALSE(KeyAvailable());  // nothing is typed before the program waits
    EXPECT_EQ(ReadKeyByte(), 'x');
    EXPECT_FALSE(KeyAvailable());
    EXPECT_EQ(ReadKeyByte(), 0);
    EXPECT_EQ(ReadKeyByte(), 75);
    EXPECT_FALSE(KeyAvailable());  // the second Left waits for the next wait
    EXPECT_EQ(ReadKeyByte(), 0);
    EXPECT_EQ(ReadKeyByte(), 75);
    EXPECT_EQ(ReadKeyByte(), 'n');
    EXPECT_EQ(keyboard->KeystrokesReadOutsidePlay(), 4u);
    EXPECT_EQ(keyboard->KeystrokesLeft(), 0u);
    EXPECT_EQ(RunOutMessage(),
              "the key script ran out at wait 5 (keystroke 5 outside play): the program waits "
              "for a key");
}

// Unlike an untimed repeat, which gives one copy per wait, "@2:-*3" puts all three copies in at
// once. The x must be read first, because the timed tokens behind it cannot pass it.
TEST_F(ScriptedRun, TimedTokensArriveAtTheirFrameStartWithAllTheirCopies) {
    Load("@0:a @0:Up x @2:-*3 @2:q @5:r @4:s");
    EXPECT_EQ(Drain(), std::string("a\0H", 3));  // typed at program start
    EXPECT_EQ(ReadKeyByte(), 'x');
    inPlay = true;
    StartFrame();  // frame 1: nothing due
    EXPECT_FALSE(KeyAvailable());
    StartFrame();  // frame 2
    EXPECT_EQ(Drain(), "---q");
    StartFrame();
    StartFrame();  // frame 4: @5:r holds back @4:s behind it
    EXPECT_FALSE(KeyAvailable());
    StartFrame();  // frame 5: r and the overdue s
    EXPECT_EQ(Drain(), "rs");
    EXPECT_EQ(keyboard->NextToken(), nullptr);
}

TEST_F(ScriptedRun, ATimedTokenAtTheCursorRunsTheScriptOutForAWait) {
    Load("x @40:q y");
    EXPECT_EQ(ReadKeyByte(), 'x');
    // A wait outside play cannot be served by a key for frame 40.
    EXPECT_EQ(RunOutMessage(),
              "the key script ran out at wait 2 (keystroke 2 outside play): the program waits "
              "for a key and the next key, '@40:q' on line 1, is for frame 40 of play");
    inPlay = true;
    // Assigned directly, without a frame start, so nothing is typed and the message takes its 12
    // from the wait hook.
    frame = 12;
    const std::string inPlayMessage = RunOutMessage();
    EXPECT_NE(inPlayMessage.find("ran out in frame 12 of play"), std::string::npos)
        << inPlayMessage;
    // Neither failed wait used up a token: q and y are both still there.
    EXPECT_EQ(keyboard->KeystrokesLeft(), 2u);
}

// A million copies of a key at one frame, a thousand times, wait as one run in the back end.
TEST_F(ScriptedRun, RepeatedTimedKeysWaitAsRunsNotAsBytes) {
    std::string script;
    for (int i = 0; i < 1000; ++i) script += "@1:Space*1000000\n";
    for (int i = 0; i < 1000; ++i) script += "@1:Left*1000000\n";
    Load(script.c_str());
    inPlay = true;
    StartFrame();
    // A billion spaces of one byte and a billion Lefts of two make three billion bytes, more than
    // a signed 32-bit count can hold.
    EXPECT_EQ(h.backend.PendingBytes(), 3000000000u);
    // Equal neighbours merge across tokens, so 2000 tokens leave one run per key.
    EXPECT_EQ(h.backend.PendingRuns(), 2u);
    EXPECT_EQ(ReadKeyByte(), ' ');
    EXPECT_EQ(h.backend.PendingBytes(), 2999999999u);
    // Counts what the script has yet to type, not what the program has yet to read, so it is 0
    // with almost three billion bytes pending.
    EXPECT_EQ(keyboard->KeystrokesLeft(), 0u);
}

TEST_F(ScriptedRun, KeystrokesReadInPlayAreNotCountedAsWaits) {
    Load("x @1:Left y");
    EXPECT_EQ(ReadKeyByte(), 'x');
    inPlay = true;
    StartFrame();
    EXPECT_EQ(Drain(), std::string("\0K", 2));
    // Cleared before the read, so that y is counted as outside play; with x that makes 2, while
    // the Left read during play is left out.
    inPlay = false;
    EXPECT_EQ(ReadKeyByte(), 'y');
    EXPECT_EQ(keyboard->KeystrokesReadOutsidePlay(), 2u);
}

}  // namespace
