/*
 * Serialises a game state as one line of JSON, appended piece by piece to a single string shared
 * at file scope. TraceLine empties that string, then expands the field-list macros into a key and
 * a value for each field. The caller gets a reference to the shared string, so it must use or copy
 * the text before the next call, and two threads must not call at once.
 */
#include "trace.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

// The line is built in one buffer that keeps its capacity from frame to frame.
std::string line;

void Put(std::string_view s) {
    line.append(s);
}

template <typename T>
void Value(T v) {
    // The longest double, such as -1.7976931348623157e+308, takes 24 characters, so the
    // conversions fit and their error codes are not checked.
    char digits[32];
    if constexpr (std::is_same_v<T, bool>) {
        Put(v ? "true" : "false");
        return;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v)) {
            Put("null");  // JSON has no infinities or NaN
            return;
        }
        // As printf's %.17g: enough digits to read back the same double.
        const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<double>(v),
                                     std::chars_format::general, 17);
        line.append(digits, r.ptr);
    } else {
        const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(v));
        line.append(digits, r.ptr);
    }
}

template <typename T>
void ShipArray(const T (&a)[kShips + 1][kLocations + 1]) {
    // Slot 0 is skipped in both dimensions, so a[1][1] lands at [0][0] in the output.
    for (int s = 1; s <= kShips; ++s) {
        Put(s == 1 ? "[[" : ",[");
        for (int l = 1; l <= kLocations; ++l) {
            if (l > 1) Put(",");
            Value(a[s][l]);
        }
        Put("]");
    }
    Put("]");
}

}  // namespace

const std::string& TraceLine(uint32_t frame, const GameState& state) {
    line.clear();
    Put("{\"frame\":");
    Value(frame);
// The listed type picks the format: a bool prints as true or false, other integers as digits.
#define KOVRA_TRACE_SCALAR(type, name) \
    Put(",\"" #name "\":");            \
    Value<type>(state.name);
#define KOVRA_TRACE_SHIP(type, name) \
    Put(",\"" #name "\":");          \
    ShipArray<type>(state.name);
    KOVRA_SCALAR_FIELDS(KOVRA_TRACE_SCALAR)
    KOVRA_SHIP_FIELDS(KOVRA_TRACE_SHIP)
#undef KOVRA_TRACE_SCALAR
#undef KOVRA_TRACE_SHIP
    Put(",\"shipsLeft\":[");
    for (int l = 1; l <= kLocations; ++l) {
        if (l > 1) Put(",");
        Value(state.shipsLeft[l]);
    }
    Put("]}\n");
    return line;
}
