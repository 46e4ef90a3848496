// The program keeps every path as UTF-8 text: what the command line, the environment and dropped
// files give, and what the C library opens. The file system library is handed such text, and
// hands it back, through these two, since on Windows its narrow strings would be taken one byte a
// character: a folder named outside plain ASCII would be looked for, or made, under another name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path PathOfText(std::string_view text) {
#ifdef _WIN32
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
#else
    return std::filesystem::path(text);
#endif
}

inline std::string TextOfPath(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}
