#include "key_file.h"

#include <cerrno>
#include <cstring>

#include "platform/headless/key_script.h"
#include "platform/replay/replay_format.h"

KeyFile::~KeyFile() {
    for (std::FILE* f : {copy, clocks, frameChecks, waitChecks}) {
        if (f != nullptr) {
            std::fclose(f);
        }
    }
}

namespace {

// Keeps a token of a replay in the file of its kind, made when the first one comes.
bool KeepToken(std::FILE*& file, const std::string& token) {
    if (file == nullptr && (file = std::tmpfile()) == nullptr) {
        return false;
    }
    return std::fputs(token.c_str(), file) >= 0 && std::fputc('\n', file) != EOF;
}

}  // namespace

bool ReadKeyFile(const RunOptions& options, std::FILE* in, KeyFile& keys, std::string& error) {
    if (!options.haveKeys) {
        return true;
    }
    const bool standardInput = options.keysPath == "-";
    keys.name = standardInput ? "(standard input)" : QuotedPath(options.keysPath);
    std::FILE* f = standardInput ? in : std::fopen(options.keysPath.c_str(), "rb");
    if (f == nullptr) {
        error = "cannot read the key file " + keys.name + ": " + std::strerror(errno);
        return false;
    }
    const FileIdentity id = IdentityOf(::fileno(f));
    if (id.regular) {
        keys.identity = id;
    }
    keys.copy = std::tmpfile();
    if (keys.copy == nullptr) {
        error = "cannot keep the key script " + keys.name + " for the run: " + std::strerror(errno);
        if (f != in) std::fclose(f);
        return false;
    }
    KeyScriptReader reader(f);
    reader.CopyTo(keys.copy);
    ScriptKey key;
    std::string why;
    bool kept = true;
    while (reader.Next(key, why)) {
        switch (key.kind) {
            case ScriptKey::Kind::Key:
                keys.keystrokes += key.count;
                break;
            case ScriptKey::Kind::Clock:
                kept = kept && KeepToken(keys.clocks, key.text);
                break;
            case ScriptKey::Kind::Check:
                kept = kept && KeepToken(key.check.when == PictureCheck::When::Frame
                                             ? keys.frameChecks
                                             : keys.waitChecks,
                                         key.text);
                break;
        }
    }
    if (f != in) {
        std::fclose(f);
    }
    if (reader.ReadFailed()) {
        error = "cannot read the key file " + keys.name + ": " + why;
        return false;
    }
    if (!why.empty()) {
        error = "key script " + keys.name + ", " + why;
        return false;
    }
    for (std::FILE* f : {keys.copy, keys.clocks, keys.frameChecks, keys.waitChecks}) {
        if (f != nullptr && (!kept || std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0)) {
            error = "cannot keep the key script " + keys.name + " for the run: " +
                    std::strerror(errno != 0 ? errno : EIO);
            return false;
        }
    }
    // A replay names the version that recorded it on its first line.
    char first[128] = {};
    if (std::fgets(first, sizeof first, keys.copy) != nullptr) {
        ReadReplayHeader(first, keys.replayVersion);
    }
    if (std::fseek(keys.copy, 0, SEEK_SET) != 0) {
        error = "cannot keep the key script " + keys.name + " for the run: " + std::strerror(errno);
        return false;
    }
    return true;
}
