#include "platform/windows/output_message_box.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One of the two streams while it is collected.
struct Collected {
    std::FILE* stream;
    int reading = -1;   // the reading end of the pipe the stream now writes into
    int original = -1;  // the stream's file as the program found it; -1 when it had none
};
Collected output{stdout};
Collected error{stderr};

bool Collect(Collected& c) {
    int ends[2];
    // Room for far more than the program ever says, so that writing never waits for a reader.
    if (_pipe(ends, 1 << 16, _O_BINARY | _O_NOINHERIT) != 0) {
        return false;
    }
    std::fflush(c.stream);
    const int fd = _fileno(c.stream);
    c.original = _dup(fd);
    if (_dup2(ends[1], fd) != 0) {
        _close(ends[0]);
        _close(ends[1]);
        if (c.original >= 0) {
            _close(c.original);
            c.original = -1;
        }
        return false;
    }
    _close(ends[1]);
    c.reading = ends[0];
    return true;
}

// What the stream said, passed on to where it went before.
std::string Take(Collected& c) {
    std::string text;
    if (c.reading < 0) {
        return text;
    }
    std::fflush(c.stream);
    const HANDLE pipe = reinterpret_cast<HANDLE>(_get_osfhandle(c.reading));
    DWORD waiting = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) != 0 && waiting > 0) {
        char chunk[512];
        const int n =
            _read(c.reading, chunk, static_cast<unsigned>(std::min<DWORD>(waiting, sizeof chunk)));
        if (n <= 0) {
            break;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
    // Nobody may be reading there (a program started from Explorer has nowhere): a failed write
    // loses nothing the box does not show.
    size_t done = 0;
    while (c.original >= 0 && done < text.size()) {
        const int n =
            _write(c.original, text.data() + done, static_cast<unsigned>(text.size() - done));
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return text;
}

std::wstring Wide(const std::string& utf8) {
    const int size = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(n, 0)), L'\0');
    if (n > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
    }
    return wide;
}

void ShowAtExit() {
    const std::string said = Take(output);
    const std::string complained = Take(error);
    std::string text = said + complained;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    if (text.empty()) {
        return;
    }
    const UINT icon = complained.empty() ? MB_ICONINFORMATION : MB_ICONERROR;
    MessageBoxW(nullptr, Wide(text).c_str(), L"Kovra", MB_OK | icon | MB_SETFOREGROUND);
}

}  // namespace

void ShowOutputInMessageBoxAtExit() {
    const bool collecting = Collect(output);
    if (Collect(error) || collecting) {
        std::atexit(ShowAtExit);
    }
}
