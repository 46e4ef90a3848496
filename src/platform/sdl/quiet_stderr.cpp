/*
 * Points the stderr descriptor itself at the null device while the object lives, which also
 * silences libraries that bypass stdio.
 */
#include "platform/sdl/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

QuietStderr::QuietStderr() {
    std::fflush(stderr);
#ifdef _WIN32
    const int null = open("NUL", O_WRONLY);
#else
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
#endif
    if (null < 0) {
        return;
    }
    saved_ = dup(STDERR_FILENO);
    if (saved_ >= 0) {
        dup2(null, STDERR_FILENO);
    }
    close(null);
}

QuietStderr::~QuietStderr() {
    if (saved_ >= 0) {
        // Text buffered meanwhile must go to the null device before the real stderr returns.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
}
