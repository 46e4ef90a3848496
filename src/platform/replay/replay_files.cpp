#include "platform/replay/replay_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/replay/replay_recorder.h"

#ifdef _WIN32
#include <io.h>
#endif

namespace {

constexpr std::string_view kPrefix = "kovra_";
constexpr std::string_view kSuffix = ".keys";

// Appends to a fixed buffer; false when it does not fit (the buffer stays terminated).
bool Put(char* out, size_t size, size_t& at, std::string_view s) {
    if (s.size() >= size - at) {
        return false;
    }
    std::memcpy(out + at, s.data(), s.size());
    at += s.size();
    out[at] = '\0';
    return true;
}

bool PutNumber(char* out, size_t size, size_t& at, unsigned n) {
    char digits[12];
    size_t k = sizeof digits;
    do {
        digits[--k] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    return Put(out, size, at, std::string_view(digits + k, sizeof digits - k));
}

bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool IsReplayName(const std::string& name) {
    // kovra_YYYY-MM-DD_HH-MM-SS_...keys
    if (name.size() < kPrefix.size() + 20 + kSuffix.size() || name.rfind(kPrefix, 0) != 0 ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
        return false;
    }
    const std::string_view stamp = std::string_view(name).substr(kPrefix.size(), 19);
    constexpr std::string_view shape = "dddd-dd-dd_dd-dd-dd";
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        if ((shape[i] == 'd') != digit || (shape[i] != 'd' && stamp[i] != shape[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* FolderFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
#ifdef _WIN32
    return value != nullptr && *value != '\0' ? value : nullptr;
#else
    return value != nullptr && value[0] == '/' ? value : nullptr;
#endif
}

std::string ReplayFolder(std::string& why) {
#ifdef _WIN32
    if (const char* appData = FolderFromEnvironment("APPDATA")) {
        return std::string(appData) + "\\Kovra\\replays";
    }
    why = "APPDATA is not set";
#else
    if (const char* data = FolderFromEnvironment("XDG_DATA_HOME")) {
        return std::string(data) + "/kovra/replays";
    }
    if (const char* home = FolderFromEnvironment("HOME")) {
        return std::string(home) + "/.local/share/kovra/replays";
    }
    why = "neither XDG_DATA_HOME nor HOME names a folder";
#endif
    return {};
}

bool MakeFolder(const std::string& path, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(path, ec)) {
        why = "not a folder";
        return false;
    }
#ifndef _WIN32
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        why = std::strerror(errno);
        return false;
    }
#endif
    return true;
}

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
#ifdef _WIN32
    localtime_s(&t, &now);
#else
    localtime_r(&now, &t);
#endif
    return t;
}

std::string StampedName(const std::tm& t) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return std::string(kPrefix) + stamp;
}

std::string ReplayName(const std::tm& t, std::optional<int> score) {
    return StampedName(t) +
           (score ? "_score_" + std::to_string(*score) : std::string("_unfinished"));
}

std::string RecordedNote(std::string_view where, const std::tm& t) {
    char when[64];
    std::strftime(when, sizeof when, "%Y-%m-%d at %H:%M:%S", &t);
    return "recorded " + std::string(where) + " on " + when + "; watch it with: kovra --replay FILE";
}

int WriteNewReplay(const char* folder, const char* name, std::string_view head,
                   const GrowingText* kept, std::string_view tail, char* written, size_t size) {
    return WriteNewFile(folder, name, ".keys", head, kept, tail, written, size);
}

int WriteNewFile(const char* folder, const char* name, const char* suffix, std::string_view head,
                 const GrowingText* kept, std::string_view tail, char* written, size_t size) {
    const std::string_view sep =
#ifdef _WIN32
        "\\";
#else
        "/";
#endif
    auto write = [&](int fd) {
        bool ok = WriteAll(fd, head.data(), head.size());
        if (ok && kept != nullptr) {
            ok = kept->Pieces([&](const char* p, size_t n) { return WriteAll(fd, p, n); });
        }
        return ok && WriteAll(fd, tail.data(), tail.size());
    };
    auto finalName = [&](unsigned k) {
        size_t at = 0;
        written[0] = '\0';
        return Put(written, size, at, folder) && Put(written, size, at, sep) &&
               Put(written, size, at, name) &&
               (k < 2 || (Put(written, size, at, "_") && PutNumber(written, size, at, k))) &&
               Put(written, size, at, suffix);
    };
    constexpr unsigned kTries = 99;
#ifdef _WIN32
    for (unsigned k = 1; k <= kTries; ++k) {
        if (!finalName(k)) {
            return ENAMETOOLONG;
        }
        const int fd = ::_open(written, _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        const bool ok = write(fd);
        const int e = errno;
        if (::_close(fd) != 0 || !ok) {
            ::_unlink(written);
            return ok ? EIO : e;
        }
        return 0;
    }
    return EEXIST;
#else
    // Written whole under a hidden name first, then linked under its own, which fails rather than
    // replace a file of that name.
    char part[512];
    size_t at = 0;
    if (!Put(part, sizeof part, at, folder) || !Put(part, sizeof part, at, "/.") ||
        !Put(part, sizeof part, at, name) || !Put(part, sizeof part, at, ".part")) {
        return ENAMETOOLONG;
    }
    ::unlink(part);  // left by a run that was stopped while writing
    const int fd = ::open(part, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno;
    }
    const bool wrote = write(fd);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (!wrote || !closed) {
        ::unlink(part);
        const int e = !wrote ? writeError : closeError;
        return e != 0 ? e : EIO;
    }
    int result = EEXIST;
    for (unsigned k = 1; k <= kTries; ++k) {
        if (!finalName(k)) {
            result = ENAMETOOLONG;
            break;
        }
        if (::link(part, written) == 0) {
            result = 0;
            break;
        }
        if (errno == EEXIST) {
            continue;
        }
        // A file system without links: take the name if nothing has it.
        struct stat st;
        if (::lstat(written, &st) != 0 && errno == ENOENT && ::rename(part, written) == 0) {
            return 0;
        }
        result = errno;
        break;
    }
    ::unlink(part);
    if (result != 0) {
        written[0] = '\0';
    }
    return result;
#endif
}

void KeepNewestReplays(const std::string& folder, size_t keep) {
    std::error_code ec;
    std::vector<std::filesystem::path> replays;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsReplayName(it->path().filename().string())) {
            replays.push_back(it->path());
        }
    }
    if (replays.size() <= keep) {
        return;
    }
    // The names begin with the date and time: the oldest sort first.
    std::sort(replays.begin(), replays.end(), [](const auto& a, const auto& b) {
        return a.filename().string() < b.filename().string();
    });
    for (size_t i = 0; i + keep < replays.size(); ++i) {
        std::filesystem::remove(replays[i], ec);
    }
}
