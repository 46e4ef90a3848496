#include "recording.h"

#include <signal.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "platform/files/safe_file.h"
#include "platform/frame_event.h"
#include "platform/replay/replay_files.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_recorder.h"
#include "platform/replay/replay_resume.h"
#include "platform/replay/replay_scores.h"
#include "shell/shell.h"
#include "world/game_state.h"

namespace {

// The end of a replay that a signal cut short.
constexpr char kStoppedEnd[] = "# the program was stopped here\n# end of the replay\n";

}  // namespace

struct DesktopRecording::Impl {
    std::tm started;
    RecordingBackend recorder;
    volatile sig_atomic_t written = 0;
    // Made beforehand for the signal handler, which may not allocate. An empty folder: replays
    // are not kept.
    char folder[400] = {};
    char nameNow[128] = {};  // the replay's name if the run ended now
    char path[600] = {};

    Impl(Backend& inner, const std::tm& t)
        : started(t), recorder(inner, ProgramVersion(), RecordedNote("on the desktop", t)) {
        Name(std::nullopt);
    }

    void Name(std::optional<int> score) {
        std::snprintf(nameNow, sizeof nameNow, "%s", ReplayName(started, score).c_str());
    }

    void Write() {
        if (written != 0) {
            return;
        }
        written = 1;
        if (folder[0] == '\0' || !recorder.ScreenOpened()) {
            return;  // no folder, or nothing was shown: no game to keep
        }
        if (InPlay() && !recorder.PlayEnded() && recorder.Frames() > 0) {
            // Left in play (the window closed): how far it went, for continuing it.
            recorder.Comment(LeftInPlayComment(recorder.Frames()));
        }
        const std::string text = recorder.Text();
        const int e = WriteNewReplay(folder, nameNow, text, nullptr, {}, path, sizeof path);
        if (e != 0) {
            std::fprintf(stderr, "kovra: the replay of this game could not be written into '%s': %s\n",
                         folder, std::strerror(e));
            return;
        }
        KeepReplays(folder, path, stderr);
    }
};

namespace {

DesktopRecording::Impl* active = nullptr;

void WriteAtExit() {
    // The window was closed: the program ends through exit, from any screen.
    if (active != nullptr) {
        active->Write();
    }
}

#ifndef _WIN32
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Standard error, from a signal handler: write(2) only.
void Say(const char* text) {
    size_t n = std::strlen(text);
    while (n > 0) {
        const ssize_t w = ::write(STDERR_FILENO, text, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        text += w;
        n -= static_cast<size_t>(w);
    }
}

// Then the signal does what it would have done.
void EndAsSignalled(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

// Taken before the window's library starts, which then leaves them to us.
void TakeStopSignals(void (*handler)(int)) {
    for (const int sig : kStopSignals) {
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        if (now.sa_handler == SIG_IGN) {
            continue;  // ignored by whoever started the program: stays ignored
        }
        struct sigaction on {};
        on.sa_handler = handler;
        sigemptyset(&on.sa_mask);
        for (const int other : kStopSignals) {
            sigaddset(&on.sa_mask, other);
        }
        sigaction(sig, &on, nullptr);
    }
}

void OnStopSignal(int sig) {
    const int savedErrno = errno;
    DesktopRecording::Impl* s = active;
    if (s != nullptr && s->written == 0 && s->folder[0] != '\0' && s->recorder.ScreenOpened()) {
        s->written = 1;
        const int e = WriteNewReplay(s->folder, s->nameNow, {}, &s->recorder.Kept(), kStoppedEnd,
                                     s->path, sizeof s->path);
        if (e != 0) {
            char spare[32];
            Say("kovra: the replay of this game could not be written into '");
            Say(s->folder);
            Say("': ");
            Say(SignalSafeErrorText(e, spare));
            Say("\n");
        }
    }
    errno = savedErrno;
    EndAsSignalled(sig);
}
#endif

}  // namespace

DesktopRecording::DesktopRecording(Backend& inner) : DesktopRecording(inner, LocalTimeNow()) {}

DesktopRecording::DesktopRecording(Backend& inner, const std::tm& started)
    : impl_(std::make_unique<Impl>(inner, started)) {
    std::string why;
    const std::string folder = ReplayFolder(why);
    if (folder.empty()) {
        std::fprintf(stderr, "kovra: games are not kept as replays: %s\n", why.c_str());
    } else if (folder.size() >= sizeof impl_->folder - 1) {
        std::fprintf(stderr, "kovra: games are not kept as replays: the folder's name '%s' is too long\n",
                     folder.c_str());
    } else if (!MakeFolder(folder, why)) {
        std::fprintf(stderr, "kovra: games are not kept as replays: cannot write the folder '%s': %s\n",
                     folder.c_str(), why.c_str());
    } else {
        std::snprintf(impl_->folder, sizeof impl_->folder, "%s", folder.c_str());
    }
    Impl* s = impl_.get();
    s->recorder.onPlayEnds = [s] {
        const GameOutcome outcome = game.gameWon        ? GameOutcome::Won
                                    : game.playerKilled ? GameOutcome::Destroyed
                                                        : GameOutcome::Quit;
        s->recorder.Comment(
            ResultComment(TotalScore(), game.killCount, outcome, game.currentSector));
        s->Name(TotalScore());
    };
    active = s;
    static bool atExitSet = false;
    if (!atExitSet) {
        std::atexit(WriteAtExit);
        atExitSet = true;
    }
#ifndef _WIN32
    TakeStopSignals(OnStopSignal);
#endif
}

DesktopRecording::~DesktopRecording() {
    if (active == impl_.get()) {
        active = nullptr;
    }
}

Backend& DesktopRecording::Recorder() {
    return impl_->recorder;
}

void DesktopRecording::Write() {
    impl_->Write();
}

void DesktopRecording::Comment(std::string_view text) {
    impl_->recorder.Comment(text);
}

std::string DesktopRecording::Path() const {
    return impl_->path;
}

void EndByStopSignals() {
#ifndef _WIN32
    TakeStopSignals(EndAsSignalled);
#endif
}

void FailWritesThatOutgrowTheLimit() {
#ifndef _WIN32
    signal(SIGXFSZ, SIG_IGN);
#endif
}
