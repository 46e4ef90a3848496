/*
 * Writes whole files by way of part files: CreatePart claims a unique hidden name, FillAndClose
 * writes, syncs and closes it, and a link or rename then gives it its final name. On Windows
 * WriteNewFile fills the final name directly instead. Reading goes through ReadRegularFile, which
 * checks the opened file and not just its path. CleanStalePartFiles reads the process id back out
 * of part names to find what dead writers left. Put and PutNumber build names in fixed buffers, so
 * WriteNewFile needs no heap for them.
 */
#include "platform/files/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/files/path_text.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
// windows.h names its own ReplaceFile as a macro, which would rename the one defined here.
#undef ReplaceFile
#else
#include <signal.h>
#endif

namespace {

constexpr std::string_view kPartEnd = ".part";
constexpr long long kStaleAfterSeconds = 24 * 60 * 60;
constexpr long long kGoneWriterAfterSeconds = 60;

// Appends to a fixed buffer; false when it does not fit (the buffer stays terminated).
bool Put(char* out, size_t size, size_t& at, std::string_view s) {
    // Callers keep `at` below `size`, so the subtraction cannot wrap, and >= reserves a byte for
    // the terminator: with size 8 and at 5, two characters fit and three do not. A piece that does
    // not fit is left out whole.
    if (size == 0 || s.size() >= size - at) {
        return false;
    }
    std::memcpy(out + at, s.data(), s.size());
    at += s.size();
    out[at] = '\0';
    return true;
}

// Fills the digits from the end of a local buffer, padding with zeros up to `width`: 26 in base 16
// with width 4 gives "001a". The body runs before the test, so 0 still gives one digit. The
// largest 64-bit number has 20 decimal digits, which the buffer holds.
bool PutNumber(char* out, size_t size, size_t& at, uint64_t n, unsigned base = 10,
               unsigned width = 1) {
    char digits[24];
    size_t k = sizeof digits;
    do {
        digits[--k] = "0123456789abcdef"[n % base];
        n /= base;
    } while (n > 0 || sizeof digits - k < width);
    return Put(out, size, at, std::string_view(digits + k, sizeof digits - k));
}

long ProcessId() {
#ifdef _WIN32
    return ::_getpid();
#else
    return static_cast<long>(::getpid());
#endif
}

// Bits that differ between writers and between the tries of one writer; safe in a signal handler
// (a lock-free counter, the clocks and the process id).
uint64_t UniqueBits() {
    // The counter changes the input on each call, even when the clocks have not moved between two
    // tries.
    static std::atomic<uint64_t> counter{0};
    uint64_t x = counter.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ull;
#ifdef _WIN32
    x ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    x ^= static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) << 7;
#else
    timespec a{}, b{};
    ::clock_gettime(CLOCK_REALTIME, &a);
    ::clock_gettime(CLOCK_MONOTONIC, &b);
    x ^= static_cast<uint64_t>(a.tv_sec) * 1000000007ull ^ static_cast<uint64_t>(a.tv_nsec) << 21 ^
         static_cast<uint64_t>(b.tv_nsec) * 0xBF58476D1CE4E5B9ull;
#endif
    x ^= static_cast<uint64_t>(ProcessId()) << 40 ^ reinterpret_cast<uintptr_t>(&x);
    // splitmix64's finaliser spreads every bit over the whole.
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// FOLDER/.NAME.PID-RANDOM.part
bool PartName(char* part, size_t size, std::string_view folder, std::string_view separator,
              std::string_view name) {
    // The chain stops at the first piece that does not fit and leaves a cut-off path, so a false
    // result means `part` must not be used. The random piece is padded to 16 hex digits because
    // PartWriter accepts no other length.
    size_t at = 0;
    part[0] = '\0';
    return Put(part, size, at, folder) && Put(part, size, at, separator) &&
           Put(part, size, at, ".") && Put(part, size, at, name) && Put(part, size, at, ".") &&
           PutNumber(part, size, at, static_cast<uint64_t>(ProcessId())) &&
           Put(part, size, at, "-") && PutNumber(part, size, at, UniqueBits(), 16, 16) &&
           Put(part, size, at, kPartEnd);
}

#ifdef _WIN32
// Binary mode keeps newline bytes as they are. The mask leaves only the owner's read and write
// bits, the ones this call understands.
int OpenExclusive(const char* path, unsigned mode) {
    return ::_open(path, _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, static_cast<int>(mode & 0600));
}
int CloseFile(int fd) { return ::_close(fd); }
int RemoveFile(const char* path) { return ::_unlink(path); }
// The count parameter is an unsigned int, so a larger piece is capped at 1 GiB; the loop in
// DescriptorSink::Put writes the rest.
ssize_t WriteSome(int fd, const char* p, size_t n) {
    return ::_write(fd, p, static_cast<unsigned>(n > (1u << 30) ? (1u << 30) : n));
}
int SyncFile(int fd) { return ::_commit(fd); }
#else
// O_EXCL makes the create fail on a name already taken, even by a dangling link, so a descriptor
// returned here belongs to a file this call made.
int OpenExclusive(const char* path, unsigned mode) {
    return ::open(path, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW,
                  static_cast<mode_t>(mode));
}
int CloseFile(int fd) { return ::close(fd); }
int RemoveFile(const char* path) { return ::unlink(path); }
ssize_t WriteSome(int fd, const char* p, size_t n) { return ::write(fd, p, n); }
int SyncFile(int fd) { return ::fsync(fd); }
#endif

// Writes to a file descriptor and keeps the first failure's errno.
class DescriptorSink final : public FileSink {
  public:
    explicit DescriptorSink(int fd) : fd_(fd) {}
    // A write may take fewer bytes than asked, so the loop moves on by what was taken. A call
    // interrupted by a signal is repeated, and an empty piece succeeds without a system call.
    bool Put(const char* p, size_t n) override {
        while (n > 0) {
            const ssize_t w = WriteSome(fd_, p, n);
            if (w < 0) {
                if (errno == EINTR) continue;
                error_ = errno;
                return false;
            }
            // Taking nothing sets no errno, and trying again could loop forever, so it counts as
            // an I/O error.
            if (w == 0) {
                error_ = EIO;
                return false;
            }
            p += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }
    // EIO stands in when no write failed, so content that gives false for a reason of its own
    // still yields a nonzero error.
    int Error() const { return error_ != 0 ? error_ : EIO; }

  private:
    int fd_;
    int error_ = 0;
};

// Writes the content into the new file fd, syncs and closes it: 0 or the errno of the failure.
int FillAndClose(int fd, const FileContent& content) {
    // The first failure is the one reported. The sync is tried only after a complete write, while
    // the close happens in every case, so the caller must not use fd afterwards.
    DescriptorSink sink(fd);
    int e = 0;
    if (!content.WriteTo(sink)) {
        e = sink.Error();
    } else if (SyncFile(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        e = errno;  // the disk could not keep it: a file system that cannot sync is not a failure
    }
    // Some file systems report a delayed write error only at close, so its result counts too.
    if (CloseFile(fd) != 0 && e == 0) {
        e = errno != 0 ? errno : EIO;
    }
    return e;
}

// Creates a part file of a name no other writer has: its descriptor, or -1 with errno.
int CreatePart(char* part, size_t size, std::string_view folder, std::string_view separator,
               std::string_view name, unsigned mode) {
    // Only a name already taken earns another try, with fresh random bits; other errors return at
    // once with errno intact. On success `part` holds the path the caller must later rename or
    // remove.
    for (int tries = 0; tries < 16; ++tries) {
        if (!PartName(part, size, folder, separator, name)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        const int fd = OpenExclusive(part, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Serves both public readers: startOnly decides whether a file longer than `largest` is cut or
// refused. `text` is left empty on failure.
bool ReadRegularFile(const std::string& path, size_t largest, bool startOnly, std::string& text,
                     std::string& why) {
    text.clear();
#ifdef _WIN32
    const int fd = ::_open(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    // Not blocking: opening a pipe for reading would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
#endif
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // Asking the descriptor and not the path means the file checked is the one read, even if the
    // path is changed in between.
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        ok = false;
    } else if (!startOnly && static_cast<unsigned long long>(st.st_size) > largest) {
        why = "larger than " + std::to_string(largest) + " bytes";
        ok = false;
    }
    char buffer[1 << 16];
    // Reads up to one byte past the limit to tell an exact fit from a longer file. With largest
    // 100, a file of 100 bytes ends with a read of 0 and passes; a 101st byte ends the loop and is
    // cut off or refused below.
    while (ok && text.size() <= largest) {
        const size_t want = largest + 1 - text.size() < sizeof buffer ? largest + 1 - text.size()
                                                                        : sizeof buffer;
#ifdef _WIN32
        const int n = ::_read(fd, buffer, static_cast<unsigned>(want));
#else
        const ssize_t n = ::read(fd, buffer, want);
#endif
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    CloseFile(fd);
    if (ok && text.size() > largest) {
        if (startOnly) {
            text.resize(largest);
        } else {
            why = "larger than " + std::to_string(largest) + " bytes";  // it grew while read
            ok = false;
        }
    }
    if (!ok) text.clear();
    return ok;
}

// The process id a part file's name carries (".NAME.PID-RANDOM.part"); 0 for an older part name.
long PartWriter(std::string_view name) {
    // The name must have passed IsPartFileName, since the suffix is removed unchecked. NAME may
    // itself hold dots and dashes, so the last of each is used:
    // ".a-b.txt.812-0123456789abcdef.part" gives 812.
    name.remove_suffix(kPartEnd.size());
    const size_t dot = name.rfind('.');
    const size_t dash = name.rfind('-');
    // At most nine digits are accepted, which keeps the number within a 32-bit long.
    if (dot == std::string_view::npos || dash == std::string_view::npos || dash < dot ||
        name.size() - dash - 1 != 16 || dash - dot - 1 == 0 || dash - dot - 1 > 9) {
        return 0;
    }
    long pid = 0;
    for (size_t i = dot + 1; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    for (size_t i = dash + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
    }
    return pid;
}

bool WriterGone(long pid) {
#ifdef _WIN32
    (void)pid;
    // No process is looked up here, so on Windows a part file goes only by the one-day age.
    return false;
#else
    // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves it
    // gone: EPERM means it runs under another user. The 0 that PartWriter gives for an unknown
    // writer must not reach kill, where it would mean the caller's own process group.
    return pid > 0 && pid != ProcessId() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
           errno == ESRCH;
#endif
}

}  // namespace

int WriteNewFile(const char* folder, const char* name, const char* suffix,
                 const FileContent& content, char* written, size_t size) {
#ifdef _WIN32
    constexpr std::string_view separator = "\\";
#else
    constexpr std::string_view separator = "/";
#endif
    // The first try has no number: "report" and ".txt" give "report.txt" for k = 1 and
    // "report_2.txt" for k = 2.
    auto finalName = [&](unsigned k) {
        size_t at = 0;
        written[0] = '\0';
        return Put(written, size, at, folder) && Put(written, size, at, separator) &&
               Put(written, size, at, name) &&
               (k < 2 || (Put(written, size, at, "_") && PutNumber(written, size, at, k))) &&
               Put(written, size, at, suffix);
    };
    constexpr unsigned kTries = 99;
    // Even the failure paths store a terminator in `written`, so it needs room for at least one
    // byte.
    if (size == 0) {
        return ENAMETOOLONG;
    }
#ifdef _WIN32
    for (unsigned k = 1; k <= kTries; ++k) {
        if (!finalName(k)) {
            written[0] = '\0';
            return ENAMETOOLONG;
        }
        const int fd = OpenExclusive(written, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            const int e = errno;
            written[0] = '\0';
            return e;
        }
        const int e = FillAndClose(fd, content);
        // The exclusive create proved this file to be ours, so removing it cannot take another
        // writer's.
        if (e != 0) {
            RemoveFile(written);
            written[0] = '\0';
        }
        return e;
    }
    written[0] = '\0';
    return EEXIST;
#else
    // Written whole under a part name of its own first, then linked under its final name, which
    // fails rather than replace a file of that name.
    char part[1024];
    const int fd = CreatePart(part, sizeof part, folder, separator, name, 0644);
    if (fd < 0) {
        written[0] = '\0';
        return errno;
    }
    int result = FillAndClose(fd, content);
    // Runs only while nothing has failed. A taken name moves on to the next number, success leaves
    // by break, and an error stored in `result` ends it. With "report.txt" and "report_2.txt"
    // taken, the third pass links "report_3.txt".
    for (unsigned k = 1; result == 0; ++k) {
        if (k > kTries) {
            result = EEXIST;
        } else if (!finalName(k)) {
            result = ENAMETOOLONG;
        } else if (::link(part, written) == 0) {
            // Both names now lead to the same file; the unlink after the loop drops the part name.
            break;
        } else if (errno == EEXIST) {
            continue;
        } else {
            // A file system without links: claim the name exclusively, then move the whole file
            // over the empty one that is ours.
            const int claim = OpenExclusive(written, 0644);
            if (claim < 0) {
                // The name is taken after all, so the next number is tried.
                if (errno == EEXIST) continue;
                result = errno;
                break;
            }
            ::close(claim);
            if (::rename(part, written) != 0) {
                result = errno;
                ::unlink(written);
            }
            // After a successful rename the part name is gone, so the unlink below finds nothing,
            // and its result is ignored.
            break;
        }
    }
    ::unlink(part);
    if (result != 0) {
        written[0] = '\0';
    }
    return result;
#endif
}

bool ReplaceFile(const std::string& path, std::string_view text, std::string& why,
                 unsigned mode) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = PathOfText(path);
    // Follow links to the file they name, so that the link stays a link.
    for (int hops = 0;; ++hops) {
        // The limit ends a ring of links, which would otherwise be followed forever.
        if (hops == 40) {
            why = std::strerror(ELOOP);
            return false;
        }
        const fs::file_status st = fs::symlink_status(target, ec);
        // An error also ends the walk: for a file that does not exist yet, `target` is already the
        // path to create.
        if (ec || !fs::is_symlink(st)) {
            break;
        }
        const fs::path to = fs::read_symlink(target, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
        // A relative link counts from the folder that holds it: "/a/link" pointing to "b/f" leads
        // to "/a/b/f".
        target = to.is_absolute() ? to : target.parent_path() / to;
    }
    ec.clear();
    const fs::file_status st = fs::status(target, ec);
    const bool exists = !ec && fs::exists(st);
    if (exists && !fs::is_regular_file(st)) {
        why = "not a regular file";
        return false;
    }
#ifndef _WIN32
    struct stat old {};
    if (exists && ::stat(target.c_str(), &old) == 0) {
        // An existing file's permission bits take the place of the caller's `mode`; the mask drops
        // the file type bits.
        mode = old.st_mode & 07777;
    }
#endif
    // The part file goes in the target's own folder because a rename cannot cross file systems. A
    // bare name such as "notes.txt" has no parent, hence ".".
    const std::string folder =
        target.has_parent_path() ? TextOfPath(target.parent_path()) : std::string(".");
    const std::string name = TextOfPath(target.filename());
    char part[1024];
#ifdef _WIN32
    const char* separator = "\\";
#else
    const char* separator = "/";
#endif
    const int fd = CreatePart(part, sizeof part, folder, separator, name, mode);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
#ifndef _WIN32
    if (exists) ::fchmod(fd, static_cast<mode_t>(mode));  // as the file was, whatever the umask
#endif
    // The old file is untouched until the rename, so a failure here leaves only the part file to
    // remove.
    const int e = FillAndClose(fd, TextContent(text));
    if (e != 0) {
        RemoveFile(part);
        why = std::strerror(e);
        return false;
    }
    // Replaces the old file in one step.
#ifdef _WIN32
    if (!::MoveFileExA(part, TextOfPath(target).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        RemoveFile(part);
        why = std::system_category().message(static_cast<int>(::GetLastError()));
        return false;
    }
#else
    if (::rename(part, target.c_str()) != 0) {
        // The reason is taken before RemoveFile, which may overwrite errno.
        why = std::strerror(errno);
        RemoveFile(part);
        return false;
    }
#endif
    return true;
}

bool ReadUserFile(const std::string& path, size_t largest, std::string& text, std::string& why) {
    return ReadRegularFile(path, largest, false, text, why);
}

bool ReadUserFileStart(const std::string& path, size_t largest, std::string& text,
                       std::string& why) {
    return ReadRegularFile(path, largest, true, text, why);
}

bool IsPartFileName(std::string_view name) {
    // The length test asks for at least one character between the leading dot and the suffix:
    // ".a.part" passes, ".part" does not. It also keeps the substr start in range.
    return name.size() > 1 + kPartEnd.size() && name[0] == '.' &&
           name.substr(name.size() - kPartEnd.size()) == kPartEnd;
}

void CleanStalePartFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    // The error-code forms do not throw; a folder that cannot be opened sets `ec`, and the loop
    // never starts.
    for (auto it = fs::directory_iterator(PathOfText(folder), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = TextOfPath(it->path().filename());
        // A separate code for each file: one that vanishes during the walk is skipped without
        // ending it.
        std::error_code e;
        if (!IsPartFileName(name) || !it->is_regular_file(e)) {
            continue;
        }
        const auto written = fs::last_write_time(it->path(), e);
        if (e) {
            continue;
        }
        // A writer whose process is gone left its part for good; one of a minute ago is given
        // the benefit of the doubt (its process may run where this one cannot see it, another
        // container sharing the folder, say).
        const auto age = now - written;
        // A part file five minutes old goes if its writer is gone and stays if the writer runs.
        // One without a readable process id waits out the full day.
        if (age > std::chrono::seconds(kStaleAfterSeconds) ||
            (age > std::chrono::seconds(kGoneWriterAfterSeconds) &&
             WriterGone(PartWriter(name)))) {
            fs::remove(it->path(), e);
        }
    }
}

const char* SignalSafeErrorText(int e, char (&spare)[32]) {
    switch (e) {
        case ENOSPC: return "No space left on device";
        case EFBIG: return "File too large";
#ifdef EDQUOT
        case EDQUOT: return "Disk quota exceeded";
#endif
        case EIO: return "Input/output error";
        case EROFS: return "Read-only file system";
        case EACCES: return "Permission denied";
        case ENOENT: return "No such file or directory";
        case ENAMETOOLONG: return "File name too long";
        case EEXIST: return "File exists";
        default: break;
    }
    // Other numbers are spelled out in the caller's buffer, so the result lives only as long as
    // `spare`. The sign is dropped: 5 and -5 both give "error 5", and the 32 bytes hold any int.
    size_t at = 0;
    spare[0] = '\0';
    Put(spare, sizeof spare, at, "error ");
    PutNumber(spare, sizeof spare, at, static_cast<uint64_t>(e < 0 ? -e : e));
    return spare;
}
