// The desktop game: the whole program on the SDL back end, kept as a replay; or a replay watched.
#include "arguments.h"
#include "desktop_games.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/settings/player_settings.h"
#include "recording.h"
#include "replay_mode.h"
#include "shell/shell.h"
#ifdef _WIN32
#include "platform/windows/output_message_box.h"
#endif

int main(int argc, char* argv[]) {
#ifdef _WIN32
    ShowOutputInMessageBoxAtExit();  // no console there: what the program says is shown in a box
#endif
    const CommandLine line = ReadCommandLine(argc, argv);
    if (const auto status = AnswerCommandLine(line)) {
        return *status;
    }
    FailWritesThatOutgrowTheLimit();
    SettingsStore settingsFile = LoadPlayerSettings();
    PlayerSettings settings(&settingsFile, line.settings);
    SdlBackend backend;
    backend.UseSettings(settings);
    if (line.action == CommandLine::Action::Replay) {
        backend.SetEscapePausesPlay(false);  // Esc stops the replay
        EndByStopSignals();
        backend.SetTitle("Kovra - replay");
        backend.SetPausesWhenUnseen(false);  // a replay waits for no key: it plays on unseen
        return WatchReplay(line.replay, backend,
                           [&backend] { backend.SetTitle("Kovra - replay, parted from its recording"); });
    }
    const ContinueAsk ask = line.action != CommandLine::Action::Continue ? ContinueAsk::Offer
                            : line.replay.empty()                          ? ContinueAsk::Newest
                                                                           : ContinueAsk::File;
    return PlayDesktopGames(backend, ask, line.replay);
}
