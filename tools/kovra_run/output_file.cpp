#include "output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/key_script/key_tokens.h"
#include "run_signals.h"

namespace {

constexpr size_t kLineBlock = 64 * 1024;

std::string Cannot(const std::string& path, int error) {
    return "cannot write " + QuotedPath(path) + ": " + std::strerror(error);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.known = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.regular = S_ISREG(st.st_mode);
    return id;
}

}  // namespace

FileIdentity IdentityOf(int fd) {
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        return {};
    }
    return IdentityOf(st);
}

std::string QuotedPath(const std::string& path) {
    return QuotedForMessage(path, 512);
}

bool OutputFile::Opened(const std::string& shown, std::string& error) {
    if (fd_ < 0) {
        error = Cannot(shown, errno);
        return false;
    }
    identity_ = IdentityOf(fd_);
    return true;
}

void OutputFile::CloseFd() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool LineOutput::Open(const std::string& path, std::string& error) {
    path_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created_ = fd_ >= 0;
    if (fd_ < 0 && errno == EEXIST) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    }
    return Opened(path, error);
}

bool LineOutput::Start(std::string& error) {
    // Only a regular file is emptied: a pipe, a FIFO or a device has nothing to empty.
    if (identity_.regular && ::ftruncate(fd_, 0) != 0) {
        error = Cannot(path_, errno);
        return false;
    }
    return true;
}

void LineOutput::Abandon() {
    CloseFd();
    if (created_) {
        ::unlink(path_.c_str());
    }
}

void LineOutput::Line(std::string_view line) {
    if (Failed()) {
        return;
    }
    buffer_.append(line);
    if (buffer_.size() >= kLineBlock) {
        Flush();
    }
}

// Whether a pipe, a FIFO or a device takes more without waiting beyond the time left to a run that
// is stopping.
bool LineOutput::TakesMoreWhileStopping() const {
    const int64_t left = kStopGraceMs - RunSignals::MsSinceRequested();
    pollfd p{fd_, POLLOUT, 0};
    return left > 0 && ::poll(&p, 1, static_cast<int>(left)) == 1 && (p.revents & POLLOUT) != 0;
}

void LineOutput::Flush() {
    if (Failed() || buffer_.empty()) {
        return;
    }
    size_t done = 0;
    while (done < buffer_.size() && !Failed()) {
        size_t size = buffer_.size() - done;
        if (RunSignals::Requested() != 0 && !identity_.regular) {
            // The run is stopping: a pipe that nobody reads must not hold it. What it takes
            // promptly it gets, a block it can take whole at a time.
            if (!TakesMoreWhileStopping()) {
                errno_ = EINTR;
                cutByStop_ = true;
                break;
            }
            size = std::min<size_t>(size, PIPE_BUF);
        }
        const ssize_t n = ::write(fd_, buffer_.data() + done, size);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR && RunSignals::Requested() != 0) {
            // The stop signal interrupted the write; what is left goes as above, or not at all.
        } else {
            errno_ = n < 0 ? errno : EIO;
        }
    }
    if (Failed() && identity_.regular) {
        // Cut the file back to the end of its last whole line.
        const size_t lastNewline = std::string_view(buffer_.data(), done).rfind('\n');
        done = lastNewline == std::string_view::npos ? 0 : lastNewline + 1;
        if (::ftruncate(fd_, whole_ + static_cast<off_t>(done)) != 0) {
            // The file is left as the failed write left it; the failure is reported all the same.
        }
    }
    whole_ += static_cast<off_t>(done);
    buffer_.clear();
}

bool LineOutput::Close() {
    if (fd_ < 0) {
        return !Failed();
    }
    Flush();
    if (::close(fd_) != 0 && !Failed()) {
        errno_ = errno;
    }
    fd_ = -1;
    return !Failed();
}

std::string LineOutput::Why() const {
    return Cannot(path_, errno_);
}

bool ShotOutput::Open(const std::string& path, std::string& error) {
    shown_ = path;
    path_ = path;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = Cannot(path, EISDIR);
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            // A FIFO or a device is written as it is.
            fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            return Opened(path, error);
        }
        if (::access(path.c_str(), W_OK) != 0) {
            error = Cannot(path, errno);
            return false;
        }
        // Through links to the file itself, so that the new file replaces it and not the link.
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr) {
            error = Cannot(path, errno);
            return false;
        }
        path_ = resolved;
        identity_ = IdentityOf(st);
    } else {
        if (errno != ENOENT) {
            error = Cannot(path, errno);
            return false;
        }
        struct stat folder;
        if (::stat(FolderOf(path).c_str(), &folder) != 0) {
            error = Cannot(path, errno);
            return false;
        }
        identity_ = IdentityOf(folder);
        identity_.name = NameOf(path);
        identity_.regular = true;
    }
    // The new file is made in the same folder when the shot is taken.
    if (::access(FolderOf(path_).c_str(), W_OK | X_OK) != 0) {
        error = Cannot(path, errno);
        return false;
    }
    temp_ = FolderOf(path_) + "/." + NameOf(path_) + ".kovra-XXXXXX";
    return true;
}

bool ShotOutput::Write(bool (*write)(std::FILE*, const uint8_t*), const uint8_t* pixels,
                       std::string& error) {
    int fd = fd_;
    std::string temp = temp_;
    fd_ = -1;
    if (fd < 0) {
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) {
            error = Cannot(shown_, errno);
            return false;
        }
        // The mode a new file gets, or the mode of the file it replaces.
        struct stat st;
        mode_t mode = 0666 & ~[] {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return mask;
        }();
        if (::stat(path_.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        }
        ::fchmod(fd, mode);
    } else {
        temp.clear();  // written directly
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) {
        error = Cannot(shown_, errno);
        ::close(fd);
        if (!temp.empty()) ::unlink(temp.c_str());
        return false;
    }
    errno = 0;
    bool ok = write(f, pixels);
    int why = errno != 0 ? errno : EIO;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (ok && !temp.empty() && ::rename(temp.c_str(), path_.c_str()) != 0) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        if (!temp.empty()) ::unlink(temp.c_str());
        error = Cannot(shown_, why);
        return false;
    }
    taken_ = true;
    return true;
}

void ShotOutput::Discard() {
    CloseFd();
}
