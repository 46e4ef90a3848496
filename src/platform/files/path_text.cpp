/*
 * Converts between narrow code-page text and wide Windows paths, each way with two calls: one
 * measures the result, the next fills a string of that size.
 */
#include "platform/files/path_text.h"

#ifdef _WIN32
#include <windows.h>

#include <climits>

std::filesystem::path PathOfText(std::string_view text) {
    // The Windows calls take the length as an int and count 0 as an error, so neither case reaches
    // them.
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    // With an explicit length no terminator is counted, so n is the string's exact size.
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    if (n > 0) {
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), n);
    }
    return std::filesystem::path(std::move(wide));  // empty when it cannot be read: no such file
}

std::string TextOfPath(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty() || wide.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n), '\0');
    if (n > 0) {
        ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, text.data(), n, nullptr, nullptr);
    }
    return text;
}
#endif
