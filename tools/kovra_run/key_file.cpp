/*
 * Checks the key script and copies it to a temporary file in a single pass, since standard input
 * may be a pipe that cannot be read twice. CheckKeyScript pulls the chunks, and the reader's
 * onChunk callback stores each one, handing a stop signal or a failed write back as an errno
 * value. ReadKeyFile then sorts the failures, picks up the replay version and leaves the copy at
 * its start; KeyFile owns the copy and closes it.
 */
#include "key_file.h"

#include <cerrno>
#include <cstring>

#include "platform/replay/replay_format.h"
#include "run_signals.h"

KeyFile::~KeyFile() {
    if (copy != nullptr) {
        std::fclose(copy);
    }
}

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
        // The caller owns in, so only a file opened here is closed.
        if (f != in) std::fclose(f);
        return false;
    }
    KeyScriptReader reader(f);
    bool kept = true;
    std::FILE* copy = keys.copy;
    reader.onChunk = [copy, &kept](const char* bytes, size_t n) {
        // However long the stream, a stop signal ends the reading here.
        if (RunSignals::Requested() != 0) {
            return EINTR;
        }
        if (std::fwrite(bytes, 1, n, copy) != n) {
            kept = false;
            return errno != 0 ? errno : EIO;
        }
        return 0;
    };
    std::string why;
    CheckKeyScript(reader, keys.summary, why);
    if (f != in) {
        std::fclose(f);
    }
    // Tested before the reader's own failure, so that a full disk is reported as a copy that could
    // not be kept and not as an unreadable key file.
    if (!kept) {
        error = "cannot keep the key script " + keys.name + " for the run: " + why;
        return false;
    }
    if (reader.ReadFailed()) {
        error = "cannot read the key file " + keys.name + ": " + why;
        return false;
    }
    if (!why.empty()) {
        error = "key script " + keys.name + ", " + why;
        return false;
    }
    // Flushing brings out a write error still hidden in the buffer.
    if (std::fflush(keys.copy) != 0 || std::fseek(keys.copy, 0, SEEK_SET) != 0) {
        error = "cannot keep the key script " + keys.name + " for the run: " +
                std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    // A replay names the version that recorded it on its first line.
    char first[128] = {};
    if (std::fgets(first, sizeof first, keys.copy) != nullptr) {
        ReadReplayHeader(first, keys.replayVersion);
    }
    // fgets has moved past the first line, which the run needs too.
    if (std::fseek(keys.copy, 0, SEEK_SET) != 0) {
        error = "cannot keep the key script " + keys.name + " for the run: " + std::strerror(errno);
        return false;
    }
    return true;
}
