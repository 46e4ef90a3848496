// Converting the whole indexed screen to the window's pixels, as every shown picture does.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/window/screen_view.h"

namespace {

void BM_ConvertWholeScreen(benchmark::State& state) {
    std::vector<uint8_t> indexed(kScreenWidth * kScreenHeight);
    for (size_t i = 0; i < indexed.size(); ++i) {
        // Neighbouring pixels differ by 7 modulo 16, so no two in a row share a colour, and the
        // values stay within the sixteen colour indices 0 to 15.
        indexed[i] = static_cast<uint8_t>((i * 7 + i / kScreenWidth) % 16);
    }
    std::vector<uint32_t> out(indexed.size());
    for (auto _ : state) {
        ConvertScreen(indexed.data(), out.data(), kScreenWidth);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // An item is one pixel, so the reported rate is pixels converted per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(indexed.size()));
}
BENCHMARK(BM_ConvertWholeScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
