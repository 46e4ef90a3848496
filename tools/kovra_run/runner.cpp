/*
 * Carries one run from its arguments to an exit status. RunKovra parses the options, reads the key
 * script, opens the outputs and hands them to a Session, whose hooks on the headless back end type
 * keys, write trace and tone lines, take shots and feed the replay checks as the program calls in.
 * A hook ends the run by throwing through the program to Play. The outputs are closed before the
 * status is chosen, so a write that fails late still counts. The installed back end, the frame
 * marks and the stop signal are process-wide, so runs must not overlap.
 */
#include "runner.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "key_file.h"
#include "options.h"
#include "output_file.h"
#include "platform/backend.h"
#include "platform/frame_event.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_backend.h"
#include "platform/key_script/scripted_keyboard.h"
#include "replay_checks.h"
#include "run_signals.h"
#include "screenshot.h"
#include "shell/shell.h"
#include "trace.h"
#include "world/game_state.h"

namespace {

// The defaults in brackets are plain text, not taken from RunOptions, so a changed default must be
// changed here too.
const char kHelpText[] =
    "Runs the whole game, title to score screen, on a virtual screen, keyboard, clock and "
    "speaker.\n"
    "\n"
    "  --start HH:MM:SS.CC  time of day at the start (12:00:00.00); it advances only by delays\n"
    "  --keys FILE|-        key script: tokens such as  y  Enter  Left  F1  byte:N  scan:N,\n"
    "                       @N:key typed at the start of frame N of play (@0: at program start),\n"
    "                       key*K typed K times; # starts a comment. Plain tokens are typed, one\n"
    "                       at a time, when the program waits for a key. A replay adds\n"
    "                       clock:HH:MM:SS.CC (the clock's readings, in order) and checks of\n"
    "                       the picture, check:frame:N:HEX and check:wait:K:HEX.\n"
    "  --trace FILE         JSON Lines, one object a frame of play with every field of the game\n"
    "  --shot WHEN:FILE     the screen as .png or .pgm (grey levels = colour indices); WHEN is\n"
    "                       frame:N (end of frame N), wait:K (before the K-th keystroke read\n"
    "                       outside play) or exit (before the screen closes); repeatable\n"
    "  --tones FILE         JSON Lines {\"at_ms\":..., \"hz\":..., \"ms\":...} of every tone\n"
    "  --max-frames N       stop after N frames of play (200000)\n"
    "\n"
    "Every output needs a file of its own, never the key file. Exit status: 0 the program ran to\n"
    "its end (one JSON line with the outcome follows on standard output); 2 bad arguments;\n"
    "3 the key script ran out while the program waited for a key, or the frame limit was\n"
    "reached; 4 an output (standard output included) could not be written. SIGINT, SIGTERM and\n"
    "SIGHUP stop a run with its outputs closed whole.\n";

constexpr int kBadArguments = 2;
constexpr int kStopped = 3;
constexpr int kWriteFailed = 4;

// Cleared when RunKovra starts and set by StoppedBySignal, so RunStopSignal can still answer after
// RunKovra has returned.
int stopSignal = 0;

// Both are thrown by the hooks and caught in Play. Neither derives from std::exception, so a
// handler for that type inside the program does not swallow them.
struct FrameLimitReached {};
struct RunStopped {};  // by a signal or a failed write

int BadArguments(std::FILE* err, const std::string& message) {
    std::fprintf(err, "kovra-run: %s\n%s\n", message.c_str(), kUsageLine);
    return kBadArguments;
}

// Writes text to standard output, checked to the last byte.
bool WriteOut(std::FILE* out, std::FILE* err, const std::string& text) {
    // Clearing errno keeps an older error from being given as the reason; if the failing call sets
    // none, EIO stands in.
    errno = 0;
    // fwrite may only fill the stream's buffer, so a full disk can show up first at the flush.
    const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size() &&
                    std::fflush(out) == 0 && !std::ferror(out);
    if (!ok) {
        std::fprintf(err, "kovra-run: cannot write standard output: %s\n",
                     std::strerror(errno != 0 ? errno : EIO));
    }
    return ok;
}

// The place is joined straight to the signal's name, so it brings its own leading space or is
// empty. SIGINT is 2, which gives status 130.
int StoppedBySignal(std::FILE* err, int signal, const std::string& where) {
    std::fprintf(err, "kovra-run: stopped by %s%s\n", SignalName(signal), where.c_str());
    stopSignal = signal;
    return 128 + signal;
}

// Every output of a run, opened and checked before it starts.
struct Outputs {
    // Null when the option was not given.
    std::unique_ptr<LineOutput> trace, tones;
    std::vector<std::unique_ptr<ShotOutput>> shots;  // in the order of the --shot options

    bool Open(const RunOptions& options, const KeyFile& keys, std::FILE* out, std::string& error);
    void Abandon();
    bool Failed() const { return (trace && trace->Failed()) || (tones && tones->Failed()); }
};

// Opens trace, tones and shots in that order and stops at the first failure, with the reason in
// error and everything opened so far abandoned. Each output is opened before it is claimed,
// because its identity is known only then.
bool Outputs::Open(const RunOptions& options, const KeyFile& keys, std::FILE* out,
                   std::string& error) {
    // Which files are taken: two outputs never share a regular file (a pipe, a FIFO or a device
    // may be shared), and no output is the key file, however the paths are spelled.
    std::vector<std::pair<FileIdentity, std::string>> taken;
    // Standard output sent to a file counts as taken, since the outcome line is written there at
    // the end.
    const FileIdentity standardOutput = IdentityOf(::fileno(out));
    if (standardOutput.regular) {
        taken.emplace_back(standardOutput, "standard output");
    }
    auto claim = [&](const FileIdentity& id, const std::string& path) {
        // An unknown identity equals nothing, so it never matches here. Opening a trace or tone
        // file does not change it, so a key script named by mistake is still whole when it is
        // refused.
        if (id == keys.identity) {
            error = QuotedPath(path) + " is the key script " + keys.name +
                    ": an output never overwrites it";
            return false;
        }
        // With --trace a.txt --tones ./a.txt, both descriptors have the same device and inode, so
        // the second is refused although the spellings differ.
        for (const auto& [other, name] : taken) {
            if (id.regular && id == other) {
                error = QuotedPath(path) + " is the same file as " +
                        (name == "standard output" ? name : QuotedPath(name)) +
                        ": each output needs a file of its own";
                return false;
            }
        }
        taken.emplace_back(id, path);
        return true;
    };
    auto openLines = [&](const std::string& path, std::unique_ptr<LineOutput>& output) {
        if (path.empty()) {
            return true;
        }
        output = std::make_unique<LineOutput>();
        return output->Open(path, error) && claim(output->Identity(), path);
    };
    bool ok = openLines(options.tracePath, trace) && openLines(options.tonesPath, tones);
    for (size_t i = 0; ok && i < options.shots.size(); ++i) {
        shots.push_back(std::make_unique<ShotOutput>());
        ok = shots.back()->Open(options.shots[i].path, error) &&
             claim(shots.back()->Identity(), options.shots[i].path);
    }
    // Only once every output is known to open is an existing file emptied.
    ok = ok && (!trace || trace->Start(error)) && (!tones || tones->Start(error));
    if (!ok) {
        Abandon();
    }
    return ok;
}

// If Open fails and a signal has come too, RunKovra calls this a second time, so
// LineOutput::Abandon must bear being called twice.
void Outputs::Abandon() {
    for (LineOutput* o : {trace.get(), tones.get()}) {
        if (o != nullptr) {
            o->Abandon();
        }
    }
    shots.clear();
}

// One run of the program on the headless back end, with the runner's hooks on it.
class Session {
  public:
    enum class End { Finished, RanOut, FrameLimit, Stopped, KeysUnreadable };

    Session(const RunOptions& options, KeyFile& keys, Outputs& outputs, std::FILE* err);
    End Play(int (*program)());
    // Closes the outputs; false when one of them could not be written.
    bool CloseOutputs(bool noteShotsNotTaken);

    // What the program returned; stays 0 when an exception ended it.
    int programStatus = 0;
    // For Stopped this is only a place with a leading space, to follow the signal's name; for the
    // other early ends it is a whole message.
    std::string message;  // why the run stopped
    // The number of the last frame whose end was reached, 0 before the first.
    uint32_t framesRun = 0;
    bool shotFailed = false;
    // Declared before keyboard and replay, which are built from it: members are built in this
    // order and destroyed in reverse.
    HeadlessBackend backend;
    std::unique_ptr<ScriptedKeyboard> keyboard;
    ReplayChecks replay;

  private:
    void CheckStop();
    void TakeShots(ShotRequest::When when, uint32_t number);
    void OnFrame(FrameEvent event, uint32_t frame);

    const RunOptions& options_;
    Outputs& outputs_;
    std::FILE* err_;
    std::string toneLine_;
};

// Every hook captures this, so a Session must not change address. The outputs must be open
// already, with one shot for each entry of options.shots, because the two lists are walked by the
// same index.
Session::Session(const RunOptions& options, KeyFile& keys, Outputs& outputs, std::FILE* err)
    : replay(keys, backend, err), options_(options), outputs_(outputs), err_(err) {
    backend.SetStartTime(options.startMs);
    backend.keepToneLog = false;  // streamed to the tones file instead
    if (keys.copy != nullptr) {
        keyboard = std::make_unique<ScriptedKeyboard>(
            backend, KeyScriptReader::Sharing(keys.copy), keys.summary.keystrokes);
    } else {
        // Without a key script the keyboard still exists, with no keys in it, so the hooks need no
        // null test.
        keyboard = std::make_unique<ScriptedKeyboard>(backend, std::vector<ScriptKey>{});
    }
    // The stop is tested before the keyboard acts, so a stopped run types no further key.
    backend.onKeyWait = [this] {
        CheckStop();
        keyboard->AtKeyWait(InPlay(), CurrentFrame());
    };
    backend.onKeystrokeRead = [this] {
        // Keystrokes the flush throws away are not read by the program.
        if (!InPlay() && !backend.DiscardingKeys()) {
            // The keyboard is told first, because the replay check and the shots both go by its
            // count of keystrokes.
            keyboard->AtKeystrokeRead(false);
            if (replay) replay->AtKeystrokeRead(keyboard->KeystrokesReadOutsidePlay());
            TakeShots(ShotRequest::When::Wait, keyboard->KeystrokesReadOutsidePlay());
        }
    };
    backend.onFrame = [this](FrameEvent event, uint32_t frame) { OnFrame(event, frame); };
    // TakeShots compares the number for every kind of shot, so an exit shot must carry number 0 to
    // match.
    backend.onCloseScreen = [this] {
        CheckStop();
        TakeShots(ShotRequest::When::Exit, 0);
    };
    // A failed write does not throw here; the output remembers it, and CheckStop ends the run at
    // the next mark.
    backend.onTone = [this](const ToneRecord& t) {
        if (outputs_.tones) {
            toneLine_ = "{\"at_ms\":" + std::to_string(t.atMs) + ",\"hz\":" + std::to_string(t.hz) +
                        ",\"ms\":" + std::to_string(t.ms) + "}\n";
            outputs_.tones->Line(toneLine_);
        }
    };
}

// A signal or a failed write ends the run at the next frame mark, key wait or shot.
void Session::CheckStop() {
    // Outputs::Failed covers only the trace and the tones. A ShotOutput keeps no error, so
    // shotFailed remembers that one.
    if (RunSignals::Requested() != 0 || outputs_.Failed() || shotFailed) {
        throw RunStopped{};
    }
}

// Takes each shot due at this moment and not yet taken; several may share one moment. A failure
// does not end the loop, so the others are still tried before CheckStop throws.
void Session::TakeShots(ShotRequest::When when, uint32_t number) {
    for (size_t i = 0; i < options_.shots.size(); ++i) {
        const ShotRequest& s = options_.shots[i];
        ShotOutput& shot = *outputs_.shots[i];
        if (shot.Taken() || s.when != when || s.number != number) {
            continue;
        }
        std::string error;
        if (!shot.Write(s.png ? &WritePng : &WritePgm, ScreenPixels(), error)) {
            std::fprintf(err_, "kovra-run: %s\n", error.c_str());
            shotFailed = true;
        }
    }
    // Runs even when no shot was due, so a trace line that failed just before ends the run at this
    // frame.
    CheckStop();
}

void Session::OnFrame(FrameEvent event, uint32_t frame) {
    CheckStop();
    if (event == FrameEvent::FrameStarts) {
        // With a limit of 5, frame 5 still gets its trace line and shots, and frame 6 is refused
        // as it starts.
        if (frame > options_.maxFrames) {
            throw FrameLimitReached{};
        }
        // Asked before AtFrameStart, so the count of keystrokes left still includes those to be
        // typed for this frame.
        if (replay) replay->PastRecordedPlay(frame, keyboard->KeystrokesLeft());
        keyboard->AtFrameStart(frame);
    } else if (event == FrameEvent::FrameEnds) {
        framesRun = frame;
        // The trace line goes in before the shots are tried, so a frame whose shot fails is still
        // traced.
        if (outputs_.trace) {
            outputs_.trace->Line(TraceLine(frame, game));
        }
        if (replay) replay->AtFrameEnd(frame);
        TakeShots(ShotRequest::When::Frame, frame);
    } else if (event == FrameEvent::PlayEnds && replay) {
        replay->AtPlayEnd(frame);
    }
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

// Runs the program once and turns its return, or one of the four exceptions below, into an End.
// Other exceptions pass on to the caller, after RunScope has taken the back end out.
Session::End Session::Play(int (*program)()) {
    End end = End::Finished;
    {
        // The handlers run while this scope is alive, so InPlay and CurrentFrame still tell where
        // the run ended; its destructor then resets the frame marks.
        RunScope scope(backend);
        try {
            keyboard->AtProgramStart();
            programStatus = program();
        } catch (const KeysExhausted& e) {
            // A replay that still has keystrokes, readings or checks parts from its recording.
            if (replay) {
                // The one added names the keystroke being waited for: with 7 read outside play,
                // the script ran out at the 8th.
                replay->AtKeysRanOut(InPlay(), CurrentFrame(),
                                     keyboard->KeystrokesReadOutsidePlay() + 1,
                                     keyboard->KeystrokesLeft());
            }
            message = e.what();
            end = End::RanOut;
        } catch (const FrameLimitReached&) {
            message = "the frame limit was reached: play had not ended after " +
                      std::to_string(options_.maxFrames) + " frames";
            end = End::FrameLimit;
        } catch (const RunStopped&) {
            message = InPlay() ? " in frame " + std::to_string(CurrentFrame()) + " of play"
                               : " outside play";
            end = End::Stopped;
        } catch (const KeyScriptUnreadable& e) {
            message = std::string("cannot read the key script back: ") + e.what();
            end = End::KeysUnreadable;
        }
    }
    // Must come before CloseOutputs, so that a tone reported here can still reach the tones file.
    backend.FinishTone();
    return end;
}

bool Session::CloseOutputs(bool noteShotsNotTaken) {
    // A failed shot was reported when it happened, so here it only makes the result false.
    bool ok = !shotFailed;
    for (LineOutput* o : {outputs_.trace.get(), outputs_.tones.get()}) {
        if (o != nullptr && !o->Close()) {
            // A pipe left unread when the run stopped is said by the stop's own line.
            if (!o->CutByStop()) {
                std::fprintf(err_, "kovra-run: %s\n", o->Why().c_str());
            }
            // An output cut by the stop counts as not written too; only its message is left out.
            ok = false;
        }
    }
    // A shot whose moment never came leaves no file.
    for (size_t i = 0; i < options_.shots.size(); ++i) {
        ShotOutput& shot = *outputs_.shots[i];
        shot.Discard();
        // After a failed write the note is left out, since the run may have ended early because of
        // it.
        if (!shot.Taken() && noteShotsNotTaken && ok) {
            std::fprintf(err_, "kovra-run: shot %s not taken: its moment did not come\n",
                         QuotedForMessage(options_.shots[i].text, 512).c_str());
        }
    }
    return ok;
}

// The closing lines of a run that went to its end: notes, then the outcome.
int ReportOutcome(Session& run, std::FILE* out, std::FILE* err) {
    if (run.replay) run.replay->AtProgramEnd(run.keyboard->KeystrokesLeft());
    // Keystrokes left over are only a note and do not change the exit status. NextToken must not
    // be null while any are left, as it is used untested.
    if (const uint64_t left = run.keyboard->KeystrokesLeft(); left > 0) {
        const ScriptKey* k = run.keyboard->NextToken();
        std::fprintf(err,
                     "kovra-run: %llu keystroke(s) of the script were not typed, from %s on line "
                     "%llu\n",
                     static_cast<unsigned long long>(left), QuotedForMessage(k->text).c_str(),
                     static_cast<unsigned long long>(k->line));
    }
    // Read after Play has returned, so the game state must still hold what the program left in it.
    const int score = TotalScore();
    const std::string outcome = "{\"frames\":" + std::to_string(run.framesRun) +
                                ",\"killCount\":" + std::to_string(game.killCount) +
                                ",\"gameWon\":" + (game.gameWon ? "true" : "false") +
                                ",\"playerKilled\":" + (game.playerKilled ? "true" : "false") +
                                ",\"score\":" + std::to_string(score) +
                                ",\"tones\":" + std::to_string(run.backend.ToneCount()) + "}\n";
    return WriteOut(out, err, outcome) ? 0 : kWriteFailed;
}

}  // namespace

int RunStopSignal() {
    return stopSignal;
}

int RunKovra(const std::vector<std::string>& args, int (*program)(), std::FILE* in, std::FILE* out,
             std::FILE* err) {
    stopSignal = 0;
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(args, options, error)) {
        return BadArguments(err, error);
    }
    if (options.help) {
        return WriteOut(out, err, std::string(kUsageLine) + "\n\n" + kHelpText) ? 0 : kWriteFailed;
    }

    // Built before the key script is read, so a signal during a wait on standard input is a
    // request to stop. Destroyed after the outputs, so SIGPIPE stays ignored until they are gone.
    RunSignals signals;
    KeyFile keys;
    Outputs outputs;
    // The key script comes first because Outputs::Open compares each output with its identity.
    const bool ready =
        ReadKeyFile(options, in, keys, error) && outputs.Open(options, keys, out, error);
    // Tested before ready: a read or open cut short by the signal may also have failed, and that
    // is reported as a stop, not as a bad argument.
    if (RunSignals::Requested() != 0) {
        outputs.Abandon();
        return StoppedBySignal(err, RunSignals::Requested(), " before the run");
    }
    if (!ready) {
        return BadArguments(err, error);
    }

    Session run(options, keys, outputs, err);
    const Session::End end = run.Play(program);
    // Read once before closing, so the notes on shots, the message and the exit status go by the
    // same answer.
    const int signal = RunSignals::Requested();
    const bool written = run.CloseOutputs(end != Session::End::Stopped && signal == 0);
    // The signal outranks a failed write and even a normal end: a program that still finished
    // after SIGTERM (15) gives 143, with no place named.
    if (signal != 0) {
        return StoppedBySignal(err, signal, end == Session::End::Stopped ? run.message : "");
    }
    // Comes before the other ends, so a run that ran out of keys and also lost its trace returns
    // 4, not 3.
    if (!written) {
        return kWriteFailed;
    }
    switch (end) {
        case Session::End::RanOut:
        case Session::End::FrameLimit:
            std::fprintf(err, "kovra-run: %s\n", run.message.c_str());
            return kStopped;
        // Shares status 4 with a failed write, though here the input failed; the message tells
        // them apart.
        case Session::End::KeysUnreadable:
            std::fprintf(err, "kovra-run: %s\n", run.message.c_str());
            return kWriteFailed;
        case Session::End::Stopped:  // by a failed write, reported as it closed
            return kWriteFailed;
        case Session::End::Finished:
            break;
    }
    // The program's own status is passed on unchanged, without an outcome line, so a 3 may also
    // come from the program.
    if (run.programStatus != 0) {
        std::fprintf(err, "kovra-run: the program ended with exit status %d\n", run.programStatus);
        return run.programStatus;
    }
    return ReportOutcome(run, out, err);
}
