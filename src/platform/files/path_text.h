// The program keeps every path as narrow text: what the command line, the environment and dropped
// files give, and what the C library opens. The file system library is handed such text, and
// hands it back, through these two. On Windows its narrow strings would be taken one byte a
// character, so that a folder named outside plain ASCII would be looked for, or made, under
// another name; there they are read and written in the program's code page, which is the one the
// C library names files in (UTF-8 on Windows 10 1903 and later, where the manifest asks for it).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
std::filesystem::path PathOfText(std::string_view text);
std::string TextOfPath(const std::filesystem::path& path);
#else
inline std::filesystem::path PathOfText(std::string_view text) {
    return std::filesystem::path(text);
}
inline std::string TextOfPath(const std::filesystem::path& path) { return path.string(); }
#endif
