/*
 * Defines the lines that open and close a replay's text, and reduces a picture to one number for
 * comparison. ReplayHeaderLine and ReadReplayHeader share one start string, and the reader takes
 * only versions of 1 to 40 printable characters without spaces. ScreenFingerprint keeps its last
 * result between calls.
 */
#include "platform/replay/replay_format.h"

#include <cstring>

#include "platform/graphics/graphics.h"

#ifndef KOVRA_VERSION
#define KOVRA_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kHeaderStart = "# replay of kovra ";

}  // namespace

std::string_view ProgramVersion() {
    return KOVRA_VERSION;
}

const char kReplayEndLine[] = "# end of the replay";

std::string ReplayHeaderLine(std::string_view version) {
    return std::string(kHeaderStart) + std::string(version);
}

bool ReadReplayHeader(std::string_view text, std::string& version) {
    std::string_view line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line.substr(0, kHeaderStart.size()) != kHeaderStart) {
        return false;
    }
    line.remove_prefix(kHeaderStart.size());
    if (line.empty() || line.size() > 40) {
        return false;
    }
    for (const char c : line) {
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    version = std::string(line);
    return true;
}

bool HasReplayEnd(std::string_view text) {
    // Extra line ends after the last line do no harm, but a text cut off within that line fails.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    const size_t start = text.rfind('\n');
    const std::string_view last = start == std::string_view::npos ? text : text.substr(start + 1);
    return last == kReplayEndLine;
}

uint64_t PictureFingerprint(const uint8_t* pixels) {
    // FNV-1a over eight pixels at a time, each reduced to its colour index, in four lanes that
    // take every fourth group (so that the steps need not wait for one another), then the lanes.
    constexpr uint64_t kBasis = 0xcbf29ce484222325ULL, kPrime = 0x100000001b3ULL;
    constexpr uint64_t kIndices = 0x0F0F0F0F0F0F0F0FULL;
    const size_t n = static_cast<size_t>(kScreenWidth) * kScreenHeight;
    // The loop takes 32 pixels a turn and has no step for a remainder.
    static_assert(kScreenWidth * kScreenHeight % 32 == 0);
    // The different starts make two lanes that are fed equal words end in different values.
    uint64_t lane[4] = {kBasis, kBasis ^ 1, kBasis ^ 2, kBasis ^ 3};
    for (size_t i = 0; i < n; i += 32) {
        for (int k = 0; k < 4; ++k) {
            uint64_t word;
            std::memcpy(&word, pixels + i + 8 * k, 8);
            lane[k] = (lane[k] ^ (word & kIndices)) * kPrime;
        }
    }
    uint64_t h = kBasis;
    for (const uint64_t l : lane) {
        h = (h ^ l) * kPrime;
    }
    return h;
}

uint64_t ScreenFingerprint() {
    static bool known = false;
    static uint32_t version = 0;
    static uint64_t fingerprint = 0;
    // Hashes the whole screen again only when its version has changed; `known` forces the first
    // call to do so, even if the version is still 0.
    if (!known || version != ScreenVersion()) {
        version = ScreenVersion();
        fingerprint = PictureFingerprint(ScreenPixels());
        known = true;
    }
    return fingerprint;
}
