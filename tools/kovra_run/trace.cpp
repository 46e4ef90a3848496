#include "trace.h"

#include <cmath>
#include <type_traits>

namespace {

template <typename T>
void Value(std::FILE* f, T v) {
    if constexpr (std::is_same_v<T, bool>) {
        std::fputs(v ? "true" : "false", f);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (std::isfinite(v)) {
            std::fprintf(f, "%.17g", static_cast<double>(v));
        } else {
            std::fputs("null", f);  // JSON has no infinities or NaN
        }
    } else {
        std::fprintf(f, "%lld", static_cast<long long>(v));
    }
}

template <typename T>
void ShipArray(std::FILE* f, const T (&a)[kShips + 1][kLocations + 1]) {
    std::fputc('[', f);
    for (int s = 1; s <= kShips; ++s) {
        std::fputc(s > 1 ? ',' : '[', f);
        if (s > 1) std::fputc('[', f);
        for (int l = 1; l <= kLocations; ++l) {
            if (l > 1) std::fputc(',', f);
            Value(f, a[s][l]);
        }
        std::fputc(']', f);
    }
    std::fputc(']', f);
}

}  // namespace

void WriteTraceLine(std::FILE* f, uint32_t frame, const GameState& state) {
    std::fprintf(f, "{\"frame\":%u", static_cast<unsigned>(frame));
#define KOVRA_TRACE_SCALAR(type, name) \
    std::fputs(",\"" #name "\":", f);  \
    Value<type>(f, state.name);
#define KOVRA_TRACE_SHIP(type, name)  \
    std::fputs(",\"" #name "\":", f); \
    ShipArray<type>(f, state.name);
    KOVRA_SCALAR_FIELDS(KOVRA_TRACE_SCALAR)
    KOVRA_SHIP_FIELDS(KOVRA_TRACE_SHIP)
#undef KOVRA_TRACE_SCALAR
#undef KOVRA_TRACE_SHIP
    std::fputs(",\"shipsLeft\":[", f);
    for (int l = 1; l <= kLocations; ++l) {
        if (l > 1) std::fputc(',', f);
        Value(f, state.shipsLeft[l]);
    }
    std::fputs("]}\n", f);
}
