/*
 * Turns the argument list into a RunOptions in one pass, taking each option together with its
 * value. ParseRunOptions handles repeats and the simple values, and passes the structured ones to
 * ParseStart and ParseShot, which check the shape of the text before converting it. The first bad
 * argument ends the parse with a message in error, and options may by then be partly filled. No
 * file is opened here; paths are only stored.
 */
#include "options.h"

#include "platform/key_script/key_tokens.h"

namespace {

bool Digits(const std::string& s, size_t from, size_t n) {
    if (s.size() < from + n) {
        return false;
    }
    for (size_t i = from; i < from + n; ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
    }
    return true;
}

// Checks nothing itself: Digits must have accepted both characters first.
int Two(const std::string& s, size_t from) {
    return (s[from] - '0') * 10 + (s[from + 1] - '0');
}

bool EndsWith(const std::string& s, const char* suffix) {
    const std::string t(suffix);
    // The comparison is strict, so a name that is nothing but the suffix, such as ".png", does not
    // pass.
    return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

bool ParseStart(const std::string& v, int64_t& ms, std::string& error) {
    // The length is tested first, which makes the fixed positions after it valid to index.
    const bool shape = v.size() == 11 && Digits(v, 0, 2) && v[2] == ':' && Digits(v, 3, 2) &&
                       v[5] == ':' && Digits(v, 6, 2) && v[8] == '.' && Digits(v, 9, 2);
    if (!shape) {
        error = "bad --start " + QuotedForMessage(v) +
                ": the time of day is HH:MM:SS.CC, e.g. 12:00:00.00";
        return false;
    }
    const int h = Two(v, 0), m = Two(v, 3), s = Two(v, 6), c = Two(v, 9);
    if (h > 23 || m > 59 || s > 59) {
        error =
            "bad --start " + QuotedForMessage(v) + ": hours run 00..23, minutes and seconds 00..59";
        return false;
    }
    // The last field is hundredths of a second, hence the 10. 12:34:56.78 gives 45296 seconds, so
    // 45296780 ms. The LL makes the sum 64-bit from the start.
    ms = ((h * 60LL + m) * 60 + s) * 1000 + c * 10;
    return true;
}

bool ParseShot(const std::string& v, ShotRequest& shot, std::string& error) {
    shot.text = v;
    std::string rest;
    uint64_t n = 0;
    if (v.rfind("exit:", 0) == 0) {
        shot.when = ShotRequest::When::Exit;
        rest = v.substr(5);
    } else if (v.rfind("frame:", 0) == 0 || v.rfind("wait:", 0) == 0) {
        // The first letter tells the two prefixes apart. In "frame:120:a.png" the number starts at
        // 6 and the colon found is at 9, leaving "120" and "a.png". Only that colon splits, so the
        // file name may hold others.
        const bool frame = v[0] == 'f';
        const size_t from = frame ? 6 : 5;
        const size_t colon = v.find(':', from);
        const std::string number =
            colon == std::string::npos ? v.substr(from) : v.substr(from, colon - from);
        // Checked before the missing colon, so "frame:x" is faulted for its number. Moments count
        // from 1, and the upper limit keeps the later cast to 32 bits exact.
        if (!ParseDecimal(number, 0x7FFFFFFF, n) || n == 0) {
            error = "bad --shot " + QuotedForMessage(v, 512) + ": " +
                    (frame ? "frame:N" : "wait:K") + " needs a number from 1";
            return false;
        }
        if (colon == std::string::npos) {
            error =
                "bad --shot " + QuotedForMessage(v, 512) + ": no file after the moment (WHEN:FILE)";
            return false;
        }
        shot.when = frame ? ShotRequest::When::Frame : ShotRequest::When::Wait;
        shot.number = static_cast<uint32_t>(n);
        rest = v.substr(colon + 1);
    } else {
        error = "bad --shot " + QuotedForMessage(v, 512) +
                ": WHEN is frame:N, wait:K or exit (WHEN:FILE)";
        return false;
    }
    if (rest.empty()) {
        error = "bad --shot " + QuotedForMessage(v, 512) + ": no file after the moment (WHEN:FILE)";
        return false;
    }
    // The suffix alone picks the format, and its case matters. Without PNG support a .png is
    // refused now, before any run has started.
    if (EndsWith(rest, ".png")) {
#ifdef KOVRA_HAVE_PNG
        shot.png = true;
#else
        error = "bad --shot " + QuotedForMessage(v, 512) +
                ": this kovra-run was built without PNG support";
        return false;
#endif
    } else if (EndsWith(rest, ".pgm")) {
        shot.png = false;
    } else {
        error = "bad --shot " + QuotedForMessage(v, 512) + ": the file must end in .png or .pgm";
        return false;
    }
    shot.path = rest;
    return true;
}

}  // namespace

const char kUsageLine[] =
    "usage: kovra-run [--start HH:MM:SS.CC] [--keys FILE|-] [--trace FILE] [--shot WHEN:FILE]... "
    "[--tones FILE] [--max-frames N] [--help]";

bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& options,
                     std::string& error) {
    bool seenStart = false, seenTrace = false, seenTones = false, seenMax = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after --help, so a bad argument later in the list still fails.
            options.help = true;
            continue;
        }
        const bool takesValue = a == "--start" || a == "--keys" || a == "--trace" ||
                                a == "--shot" || a == "--tones" || a == "--max-frames";
        if (!takesValue) {
            // A lone "-" counts as a stray argument, not as an option.
            error = a.rfind("-", 0) == 0 && a != "-" ? "unknown option " + QuotedForMessage(a)
                                                     : "unexpected argument " + QuotedForMessage(a);
            return false;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like: "--keys --trace" names a
        // key file called "--trace".
        const std::string& v = args[++i];
        // Guards the options that may be given once; --shot does not use it, and its requests add
        // up in order.
        auto once = [&](bool& seen) {
            if (seen) {
                error = a + " given twice";
                return false;
            }
            seen = true;
            return true;
        };
        if (a == "--start") {
            if (!once(seenStart) || !ParseStart(v, options.startMs, error)) {
                return false;
            }
        } else if (a == "--keys") {
            // haveKeys doubles as the seen flag, so it must be false when the parse begins.
            if (!once(options.haveKeys)) {
                return false;
            }
            if (v.empty()) {
                error = "--keys needs a file name, or - for standard input";
                return false;
            }
            options.keysPath = v;
        } else if (a == "--trace" || a == "--tones") {
            std::string& path = a == "--trace" ? options.tracePath : options.tonesPath;
            if (!once(a == "--trace" ? seenTrace : seenTones)) {
                return false;
            }
            if (v.empty()) {
                error = a + " needs a file name";
                return false;
            }
            path = v;
        } else if (a == "--shot") {
            ShotRequest shot;
            if (!ParseShot(v, shot, error)) {
                return false;
            }
            options.shots.push_back(shot);
        } else {
            uint64_t n = 0;
            if (!once(seenMax)) {
                return false;
            }
            // Unlike the number of a shot, 0 is accepted here.
            if (!ParseDecimal(v, 0x7FFFFFFF, n)) {
                error = "bad --max-frames " + QuotedForMessage(v) +
                        ": a number of frames 0..2147483647";
                return false;
            }
            options.maxFrames = static_cast<uint32_t>(n);
        }
    }
    // Whether the outputs and the key file are distinct files is checked on the files themselves
    // once they are open, whatever the spelling of their paths.
    return true;
}
