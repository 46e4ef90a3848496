#include "platform/replay/replay_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/files/path_text.h"
#include "platform/replay/replay_format.h"

namespace {

// A replay is read from a file or a pipe; a device (a terminal, /dev/zero), a socket or a folder
// is refused before it is opened, as opening or reading one could wait for ever.
bool FileOrPipe(std::filesystem::file_type type) {
    return type == std::filesystem::file_type::regular || type == std::filesystem::file_type::fifo;
}
constexpr char kNotAFile[] = "it is not a file or a pipe";

// The first and the last bytes of a file read a chunk at a time: enough for its first line and
// its last.
struct Ends {
    static constexpr size_t kKept = 256;
    std::string first, last;
    uint64_t size = 0;

    void Add(const char* bytes, size_t n) {
        size += n;
        if (first.size() < kKept) {
            first.append(bytes, std::min(n, kKept - first.size()));
        }
        if (n >= kKept) {
            last.assign(bytes + n - kKept, kKept);
        } else {
            last.append(bytes, n);
            if (last.size() > kKept) last.erase(0, last.size() - kKept);
        }
    }
};

}  // namespace

LoadedReplay::~LoadedReplay() {
    if (source.file != nullptr) {
        std::fclose(source.file);
    }
}

bool LoadReplayText(std::string_view text, LoadedReplay& replay, std::string& error) {
    replay.source.text = text;
    ReadReplayHeader(text, replay.version);
    replay.ended = HasReplayEnd(text);
    KeyScriptReader reader(text);
    return CheckKeyScript(reader, replay.summary, error);
}

bool LoadReplayFile(const std::string& path, LoadedReplay& replay, std::string& why) {
    const std::string name = QuotedPathForMessage(path);
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::status(PathOfText(path), ec).type();
    if (!ec && !FileOrPipe(type)) {
        why = "cannot read the replay " + name + ": " + kNotAFile;
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        why = "cannot read the replay " + name + ": " + std::strerror(errno);
        return false;
    }
#ifndef _WIN32
    // What was opened, should the name have been given to something else meanwhile.
    struct stat st {};
    if (::fstat(fileno(f), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
        why = "cannot read the replay " + name + ": " + kNotAFile;
        std::fclose(f);
        return false;
    }
#endif
    // A pipe cannot be read again as the replay is played: it is kept, as it is checked, in an
    // unnamed temporary file that is.
    std::FILE* copy = nullptr;
    if (std::fseek(f, 0, SEEK_SET) != 0) {
        copy = std::tmpfile();
        if (copy == nullptr) {
            why = "cannot keep the replay " + name + " to play it: " + std::strerror(errno);
            std::fclose(f);
            return false;
        }
        replay.source.file = copy;
    } else {
        replay.source.file = f;
    }
    KeyScriptReader reader(f);
    Ends ends;
    int copyErrno = 0;
    reader.onChunk = [&ends, copy, &copyErrno](const char* bytes, size_t n) {
        ends.Add(bytes, n);
        if (ends.size > kLargestReplay) {
            return EFBIG;
        }
        if (copy != nullptr && std::fwrite(bytes, 1, n, copy) != n) {
            copyErrno = errno != 0 ? errno : EIO;
            return copyErrno;
        }
        return 0;
    };
    std::string error;
    const bool sound = CheckKeyScript(reader, replay.summary, error);
    if (copy != nullptr) {
        std::fclose(f);
        if (copyErrno == 0 && std::fflush(copy) != 0) {
            copyErrno = errno != 0 ? errno : EIO;
        }
        if (copyErrno != 0 && ends.size <= kLargestReplay) {
            why = "cannot keep the replay " + name + " to play it: " + std::strerror(copyErrno);
            return false;
        }
    }
    if (ends.size > kLargestReplay) {
        why = name + " is not a replay: it is larger than any replay";
        return false;
    }
    if (reader.ReadFailed()) {
        why = "cannot read the replay " + name + ": " + error;
        return false;
    }
    if (!ReadReplayHeader(ends.first, replay.version)) {
        why = name + " is not a replay: its first line is not '" + ReplayHeaderLine("VERSION") +
              "'";
        return false;
    }
    if (replay.version != ProgramVersion()) {
        why = name + " was recorded by kovra " + replay.version + "; this is kovra " +
              std::string(ProgramVersion()) + ", which cannot replay it exactly";
        return false;
    }
    if (!sound) {
        why = "the replay " + name + " is damaged: " + error;
        return false;
    }
    // The last line, whole only when the kept bytes hold its start.
    replay.ended = (ends.size <= Ends::kKept || ends.last.find('\n') != std::string::npos) &&
                   HasReplayEnd(ends.last);
    if (!replay.ended) {
        why = "the replay " + name + " is damaged: it ends before its last line ('" +
              std::string(kReplayEndLine) + "')";
        return false;
    }
    return true;
}
