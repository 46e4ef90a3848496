#include "recording.h"

#include <signal.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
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
    // What a cut now keeps: the replay's name and what follows the text kept so far. Two of
    // each, made in turn, so that a signal finds a whole one: `now` says which.
    struct Cut {
        char name[128] = {};
        char tail[1024] = {};
        size_t tailSize = 0;
    } cuts[2];
    volatile sig_atomic_t now = 0;
    // What the end of play adds when the program is stopped after the game ended in the frame
    // under way, before play's end was marked; empty otherwise.
    std::string ending;
    // In play: the line that says how far it went, so that a game stopped by a signal is
    // continued from the frame it was in, as one whose window was closed is.
    std::string left;
    uint32_t leftAfter = 0;
    char path[600] = {};

    Impl(Backend& inner, const std::tm& t)
        : started(t), recorder(inner, ProgramVersion(), RecordedNote("on the desktop", t)) {
        Prepare(std::nullopt);
    }

    // How the game ended, as the list of best games reads it.
    static std::string Result() {
        const GameOutcome outcome = game.gameWon        ? GameOutcome::Won
                                    : game.playerKilled ? GameOutcome::Destroyed
                                                        : GameOutcome::Quit;
        return ResultComment(TotalScore(), game.killCount, outcome, game.currentSector);
    }

    void Prepare(std::optional<int> score) {
        Cut& c = cuts[1 - now];
        std::snprintf(c.name, sizeof c.name, "%s", ReplayName(started, score).c_str());
        const std::string tail = ending + left + kStoppedEnd;
        c.tailSize = std::min(tail.size(), sizeof c.tail);
        std::memcpy(c.tail, tail.data(), c.tailSize);
        // The copy is whole before a signal may take it.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        now = 1 - now;
    }

    // In the last frame of play, once the game has ended: a cut from now on keeps the game as
    // ended, as the end of play would have, with its score in the name.
    void AtWaitInPlay() {
        if (recorder.PlayEnded()) {
            return;
        }
        if (!game.playEnded) {
            // Play goes on after this frame; a cut from now on was in play, after the last frame
            // that ended.
            if (recorder.Frames() > 0 && recorder.Frames() != leftAfter) {
                leftAfter = recorder.Frames();
                left = "# " + LeftInPlayComment(leftAfter) + "\n";
                Prepare(std::nullopt);
            }
            return;
        }
        const bool wasLeft = !left.empty();
        left.clear();
        const std::string was = ending;
        ending = recorder.PlayEndingNow();
        if (!ending.empty()) {
            ending += "# " + Result() + "\n";
        }
        if (ending != was || wasLeft) {
            Prepare(ending.empty() ? std::nullopt : std::optional<int>(TotalScore()));
        }
    }

    void Write() {
        if (written != 0) {
            return;
        }
        written = 1;
        if (folder[0] == '\0' || !recorder.ScreenOpened()) {
            return;  // no folder, or nothing was shown: no game to keep
        }
        const bool endedNotMarked = !recorder.PlayEnded() && !ending.empty();
        if (InPlay() && !recorder.PlayEnded() && !endedNotMarked && recorder.Frames() > 0) {
            // Left in play (the window closed): how far it went, for continuing it.
            recorder.Comment(LeftInPlayComment(recorder.Frames()));
        }
        // Left in the last frame of play, after the game ended there: kept as ended.
        const std::string text = endedNotMarked ? recorder.Kept().Copy() + ending +
                                                      std::string(RecordingBackend::TrailerText())
                                                : recorder.Text();
        const int e = WriteNewReplay(folder, cuts[now].name, text, nullptr, {}, path, sizeof path);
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
        const DesktopRecording::Impl::Cut& c = s->cuts[s->now];
        const int e = WriteNewReplay(s->folder, c.name, {}, &s->recorder.Kept(),
                                     std::string_view(c.tail, c.tailSize), s->path, sizeof s->path);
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
        s->recorder.Comment(Impl::Result());
        s->ending.clear();
        s->left.clear();
        s->Prepare(TotalScore());
    };
    s->recorder.onWaitInPlay = [s] { s->AtWaitInPlay(); };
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
