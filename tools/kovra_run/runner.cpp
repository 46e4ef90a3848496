#include "runner.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "options.h"
#include "platform/backend.h"
#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "screenshot.h"
#include "trace.h"
#include "world/game_state.h"

namespace {

const char kHelpText[] =
    "Runs the whole game, title to score screen, on a virtual screen, keyboard, clock and "
    "speaker.\n"
    "\n"
    "  --start HH:MM:SS.CC  time of day at the start (12:00:00.00); it advances only by delays\n"
    "  --keys FILE|-        key script: tokens such as  y  Enter  Left  F1  byte:N  scan:N,\n"
    "                       @N:key typed at the start of frame N of play (@0: at program start),\n"
    "                       key*K typed K times; # starts a comment. Plain tokens are typed, one\n"
    "                       at a time, when the program waits for a key.\n"
    "  --trace FILE         JSON Lines, one object a frame of play with every field of the game\n"
    "  --shot WHEN:FILE     the screen as .png or .pgm (grey levels = colour indices); WHEN is\n"
    "                       frame:N (end of frame N), wait:K (before the K-th keystroke read\n"
    "                       outside play) or exit (before the screen closes); repeatable\n"
    "  --tones FILE         JSON Lines {\"at_ms\":..., \"hz\":..., \"ms\":...} of every tone\n"
    "  --max-frames N       stop after N frames of play (200000)\n"
    "\n"
    "Exit status: 0 the program ran to its end (one JSON line with the outcome follows on\n"
    "standard output); 3 the key script ran out while the program waited for a key, or the frame\n"
    "limit was reached; 2 bad arguments.\n";

struct FrameLimitReached {};

struct OutputFile {
    std::string path;
    std::FILE* f = nullptr;
    bool existed = false;
};

int BadArguments(std::FILE* err, const std::string& message) {
    std::fprintf(err, "kovra-run: %s\n%s\n", message.c_str(), kUsageLine);
    return 2;
}

bool ReadAll(std::FILE* f, std::string& text) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
    }
    return !std::ferror(f);
}

// Puts the process-wide pieces back however the run ends.
struct RunScope {
    explicit RunScope(HeadlessBackend& b) {
        InstallBackend(&b);
        ResetFrameMarks();
    }
    ~RunScope() {
        InstallBackend(nullptr);
        ResetFrameMarks();
    }
};

}  // namespace

int RunKovra(const std::vector<std::string>& args, int (*program)(), std::FILE* in, std::FILE* out,
             std::FILE* err) {
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(args, options, error)) {
        return BadArguments(err, error);
    }
    if (options.help) {
        std::fprintf(out, "%s\n\n%s", kUsageLine, kHelpText);
        return 0;
    }

    // The key script, read and checked whole before anything runs.
    std::string keyText;
    std::string keyName =
        options.keysPath == "-" ? "(standard input)" : "'" + options.keysPath + "'";
    if (options.haveKeys) {
        std::FILE* f = options.keysPath == "-" ? in : std::fopen(options.keysPath.c_str(), "rb");
        if (f == nullptr) {
            return BadArguments(
                err, "cannot read the key file " + keyName + ": " + std::strerror(errno));
        }
        const bool ok = ReadAll(f, keyText);
        const int readErrno = errno;
        if (f != in) {
            std::fclose(f);
        }
        if (!ok) {
            return BadArguments(
                err, "cannot read the key file " + keyName + ": " + std::strerror(readErrno));
        }
    }
    std::vector<ScriptKey> keys;
    if (!ParseKeyScript(keyText, keys, error)) {
        return BadArguments(err, "key script " + keyName + ", " + error);
    }

    // Every output is opened before the run; a file that cannot be opened leaves nothing behind.
    // Opening to append leaves an existing file as it was until every output is known to open.
    std::vector<OutputFile> files;
    if (!options.tracePath.empty()) files.push_back({options.tracePath});
    if (!options.tonesPath.empty()) files.push_back({options.tonesPath});
    for (const ShotRequest& s : options.shots) files.push_back({s.path});
    for (size_t i = 0; i < files.size(); ++i) {
        OutputFile& o = files[i];
        o.existed = ::access(o.path.c_str(), F_OK) == 0;
        o.f = std::fopen(o.path.c_str(), "ab");
        if (o.f == nullptr) {
            const std::string why = std::strerror(errno);
            for (size_t j = 0; j < i; ++j) {
                std::fclose(files[j].f);
                if (!files[j].existed) {
                    std::remove(files[j].path.c_str());
                }
            }
            return BadArguments(err, "cannot write '" + o.path + "': " + why);
        }
    }
    for (OutputFile& o : files) {
        if (::ftruncate(::fileno(o.f), 0) != 0) {
            std::fprintf(err, "kovra-run: cannot write '%s': %s\n", o.path.c_str(),
                         std::strerror(errno));
        }
    }
    size_t next = 0;
    std::FILE* trace = options.tracePath.empty() ? nullptr : files[next++].f;
    std::FILE* tones = options.tonesPath.empty() ? nullptr : files[next++].f;
    const size_t firstShot = next;
    std::vector<bool> shotTaken(options.shots.size(), false);
    bool writeFailed = false;

    HeadlessBackend backend;
    backend.SetStartTime(options.startMs);
    backend.keepToneLog = false;  // streamed to the tones file instead
    ScriptedKeyboard keyboard(backend, std::move(keys));
    uint32_t framesRun = 0;

    auto takeShots = [&](ShotRequest::When when, uint32_t number) {
        for (size_t i = 0; i < options.shots.size(); ++i) {
            const ShotRequest& s = options.shots[i];
            if (shotTaken[i] || s.when != when || s.number != number) {
                continue;
            }
            OutputFile& o = files[firstShot + i];
            const bool ok = s.png ? WritePng(o.f, ScreenPixels()) : WritePgm(o.f, ScreenPixels());
            const bool closed = std::fclose(o.f) == 0;
            o.f = nullptr;
            shotTaken[i] = ok && closed;
            if (!shotTaken[i]) {
                std::fprintf(err, "kovra-run: cannot write '%s'\n", o.path.c_str());
                writeFailed = true;
            }
        }
    };
    backend.onKeyWait = [&] { keyboard.AtKeyWait(InPlay(), CurrentFrame()); };
    backend.onKeystrokeRead = [&] {
        // Keystrokes the flush throws away are not read by the program.
        if (!InPlay() && !backend.DiscardingKeys()) {
            keyboard.AtKeystrokeRead(false);
            takeShots(ShotRequest::When::Wait, keyboard.KeystrokesReadOutsidePlay());
        }
    };
    backend.onFrame = [&](FrameEvent event, uint32_t frame) {
        if (event == FrameEvent::FrameStarts) {
            if (frame > options.maxFrames) {
                throw FrameLimitReached{};
            }
            keyboard.AtFrameStart(frame);
        } else if (event == FrameEvent::FrameEnds) {
            framesRun = frame;
            if (trace != nullptr) {
                WriteTraceLine(trace, frame, game);
            }
            takeShots(ShotRequest::When::Frame, frame);
        }
    };
    backend.onCloseScreen = [&] { takeShots(ShotRequest::When::Exit, 0); };
    backend.onTone = [&](const ToneRecord& t) {
        if (tones != nullptr) {
            std::fprintf(tones, "{\"at_ms\":%lld,\"hz\":%d,\"ms\":%lld}\n",
                         static_cast<long long>(t.atMs), t.hz, static_cast<long long>(t.ms));
        }
    };

    int status = 0;
    std::string stopped;
    {
        RunScope scope(backend);
        keyboard.AtProgramStart();
        try {
            status = program();
        } catch (const KeysExhausted& e) {
            stopped = e.what();
        } catch (const FrameLimitReached&) {
            stopped = "the frame limit was reached: play had not ended after " +
                      std::to_string(options.maxFrames) + " frames";
        }
        backend.FinishTone();
    }

    // Close the outputs; a shot whose moment never came leaves no file.
    for (size_t i = 0; i < firstShot; ++i) {
        OutputFile& o = files[i];
        const bool ok = !std::ferror(o.f);
        if (std::fclose(o.f) != 0 || !ok) {
            std::fprintf(err, "kovra-run: cannot write '%s'\n", o.path.c_str());
            writeFailed = true;
        }
        o.f = nullptr;
    }
    for (size_t i = 0; i < options.shots.size(); ++i) {
        OutputFile& o = files[firstShot + i];
        if (o.f != nullptr) {
            std::fclose(o.f);
            o.f = nullptr;
        }
        if (!shotTaken[i]) {
            std::remove(o.path.c_str());
            if (!writeFailed) {
                std::fprintf(err, "kovra-run: shot '%s' not taken: its moment did not come\n",
                             options.shots[i].text.c_str());
            }
        }
    }

    if (!stopped.empty()) {
        std::fprintf(err, "kovra-run: %s\n", stopped.c_str());
        return 3;
    }
    if (writeFailed) {
        return 1;
    }
    if (status != 0) {
        std::fprintf(err, "kovra-run: the program ended with exit status %d\n", status);
        return status;
    }
    if (const uint64_t left = keyboard.KeystrokesLeft(); left > 0) {
        const ScriptKey* k = keyboard.NextToken();
        std::fprintf(
            err,
            "kovra-run: %llu keystroke(s) of the script were not typed, from '%s' on line %u\n",
            static_cast<unsigned long long>(left), k->text.c_str(), static_cast<unsigned>(k->line));
    }
    const int score = 20 * game.killCount - (game.playerKilled ? 200 : (game.gameWon ? 0 : 300));
    std::fprintf(out,
                 "{\"frames\":%u,\"killCount\":%d,\"gameWon\":%s,\"playerKilled\":%s,\"score\":%d,"
                 "\"tones\":%llu}\n",
                 static_cast<unsigned>(framesRun), static_cast<int>(game.killCount),
                 game.gameWon ? "true" : "false", game.playerKilled ? "true" : "false", score,
                 static_cast<unsigned long long>(backend.ToneCount()));
    return 0;
}
