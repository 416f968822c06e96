// Throughput of the digests: MD5 and CRC-32 over 1 MB, against a plain byte-sum loop over
// the same buffer (the baseline). Each reports seconds per byte ("per_byte"), so a digest's
// per_byte over the baseline's is its cost in byte additions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "foundation/kv_crc.h"
#include "foundation/kv_md5.h"

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

const std::vector<std::uint8_t>& Buffer() {
    static const std::vector<std::uint8_t> buffer = [] {
        std::vector<std::uint8_t> bytes(kBufferBytes);
        std::uint32_t s = 2463534242u;
        for (auto& b : bytes) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            b = static_cast<std::uint8_t>(s);
        }
        return bytes;
    }();
    return buffer;
}

void PerByte(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["per_byte"] = benchmark::Counter(
        static_cast<double>(bytes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Baseline_ByteSum(benchmark::State& state) {
    const auto& buffer = Buffer();
    for (auto _ : state) {
        std::uint32_t sum = 0;
        const std::uint8_t* p = buffer.data();
        for (std::size_t i = 0, n = buffer.size(); i < n; ++i) sum += p[i];
        benchmark::DoNotOptimize(sum);
    }
    PerByte(state, buffer.size());
}
BENCHMARK(BM_Baseline_ByteSum);

void BM_Md5(benchmark::State& state) {
    const auto& buffer = Buffer();
    kv_md5 md5;
    for (auto _ : state) {
        const auto& digest = md5.CalcMD5(buffer);
        benchmark::DoNotOptimize(digest.data());
        benchmark::ClobberMemory();
    }
    PerByte(state, buffer.size());
}
BENCHMARK(BM_Md5);

void BM_Crc32(benchmark::State& state) {
    const auto& buffer = Buffer();
    for (auto _ : state) {
        const std::int32_t crc = kv_crc::crc32(buffer, 0, static_cast<int>(buffer.size()));
        benchmark::DoNotOptimize(crc);
    }
    PerByte(state, buffer.size());
}
BENCHMARK(BM_Crc32);

}  // namespace
