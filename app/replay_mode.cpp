#include "replay_mode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/graphics/graphics.h"
#include "platform/headless/key_script.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_player.h"
#include "platform/replay/replay_script.h"
#include "shell/shell.h"

namespace {

constexpr size_t kLargestReplay = 64u << 20;  // far beyond any game's replay

int Refuse(const std::string& why) {
    std::fprintf(stderr, "kovra: %s\n", why.c_str());
    return 2;
}

}  // namespace

int WatchReplay(const std::string& path, Backend& window, std::function<void()> onDiverged) {
    const std::string name = QuotedForMessage(path, 200);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return Refuse("cannot read the replay " + name + ": " + std::strerror(errno));
    }
    std::string text;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() <= kLargestReplay) {
        text.append(buffer, n);
    }
    const bool readFailed = std::ferror(f) != 0;
    const int readErrno = errno;
    std::fclose(f);
    if (readFailed) {
        return Refuse("cannot read the replay " + name + ": " + std::strerror(readErrno));
    }
    if (text.size() > kLargestReplay) {
        return Refuse(name + " is not a replay: it is larger than any replay");
    }

    std::string version;
    if (!ReadReplayHeader(text, version)) {
        return Refuse(name + " is not a replay: its first line is not '" +
                      ReplayHeaderLine("VERSION") + "'");
    }
    if (version != ProgramVersion()) {
        return Refuse(name + " was recorded by kovra " + version + "; this is kovra " +
                      std::string(ProgramVersion()) + ", which cannot replay it exactly");
    }
    ReplayScript replay;
    std::string error;
    if (!ParseReplayScript(text, replay, error)) {
        return Refuse("the replay " + name + " is damaged: " + error);
    }
    if (!replay.ended) {
        return Refuse("the replay " + name + " is damaged: it ends before its last line ('" +
                      std::string(kReplayEndLine) + "')");
    }

    ReplayingBackend player(window, std::move(replay));
    player.onDiverged = [&onDiverged](const std::string& what) {
        std::fprintf(stderr, "kovra: %s\n", what.c_str());
        std::fflush(stderr);
        if (onDiverged) onDiverged();
    };
    InstallBackend(&player);
    try {
        RunMainSequence();
        player.Finish();
    } catch (const ReplayStopped& e) {
        if (!e.ByViewer() && !player.Diverged()) {
            std::fprintf(stderr, "kovra: %s\n", e.what());
        }
        CloseGraph();
    }
    InstallBackend(&window);
    return player.Diverged() ? 3 : 0;
}
