// Cost of the data files: a 1 MB text written and read back compressed and enciphered,
// against plain zlib of the same text (deflate at the default level and inflate, in
// memory), which is the baseline.
//
// Every benchmark reports "per_byte" (seconds per text byte) and, after the baseline has
// run, "x_zlib": its time per iteration divided by the baseline's, measured in the same run.
//   BM_DataFile_Baseline_PlainZlib   deflate + inflate of the text
//   BM_DataFile_CompressCipher       what a data file does in memory: deflate + encipher,
//                                    then decipher + measure + inflate + decode
//   BM_DataFile_CipherOnly           encipher + decipher of the deflated stream alone
//   BM_DataFile_WriteRead            WriteFile + ReadFile through the storage root (atomic
//                                    write with its flush and rename included)
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "foundation/kv_gameware.h"
#include "foundation/kv_zlib.h"

namespace {

constexpr std::size_t kTextBytes = 1 << 20;
using Bytes = std::vector<std::uint8_t>;

// Save-like text: keys, numbers and words repeated with variation, so deflate has work
// of a realistic ratio to do.
const std::string& SaveText() {
    static const std::string text = [] {
        const char* const words[] = {"farm", "juice", "bubble", "level", "star", "coin", "booster", "rainbow",
                                     "machine", "customer", "parking", "fruit", "grade", "task", "daily"};
        std::string s;
        s.reserve(kTextBytes + 64);
        std::uint32_t x = 12345;
        while (s.size() < kTextBytes) {
            x = x * 1103515245u + 12345u;
            s += "\"";
            s += words[(x >> 16) % 15];
            s += "_";
            s += std::to_string((x >> 8) % 1000);
            s += "\":";
            s += std::to_string(x % 100000);
            s += (x >> 28) == 0 ? ",\n" : ",";
        }
        s.resize(kTextBytes);
        return s;
    }();
    return text;
}

double gBaselineSeconds = 0;  // per iteration of the plain zlib baseline

class Timer {
public:
    Timer() : mStart(std::chrono::steady_clock::now()) {}
    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
    }

private:
    std::chrono::steady_clock::time_point mStart;
};

void Report(benchmark::State& state, double seconds) {
    state.counters["per_byte"] = benchmark::Counter(
        static_cast<double>(kTextBytes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    const double perIteration = state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0;
    if (gBaselineSeconds > 0) state.counters["x_zlib"] = perIteration / gBaselineSeconds;
}

Bytes Deflate(const std::string& text) {
    const auto* plain = reinterpret_cast<const std::uint8_t*>(text.data());
    const int size = static_cast<int>(text.size());
    const int bound = kv_zlib::CompressBound(size);
    Bytes out(static_cast<std::size_t>(bound));
    const int n = kv_zlib::compress({plain, text.size()}, size, out, bound, -1);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

void BM_DataFile_Baseline_PlainZlib(benchmark::State& state) {
    const std::string& text = SaveText();
    std::string back(text.size(), '\0');
    const Timer timer;
    for (auto _ : state) {
        uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
        std::string packed(packedSize, '\0');
        ::compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                    text.size(), Z_DEFAULT_COMPRESSION);
        uLongf backSize = back.size();
        ::uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize, reinterpret_cast<const Bytef*>(packed.data()),
                     packedSize);
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    const double seconds = timer.Seconds();
    gBaselineSeconds = state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0;
    if (back != text) state.SkipWithError("the baseline did not round-trip");
    Report(state, seconds);
}
BENCHMARK(BM_DataFile_Baseline_PlainZlib)->Unit(benchmark::kMillisecond);

void BM_DataFile_CompressCipher(benchmark::State& state) {
    const std::string& text = SaveText();
    std::string back;
    const Timer timer;
    for (auto _ : state) {
        Bytes data = Deflate(text);
        kv_gameware::Cipher(data, true);
        kv_gameware::Cipher(data, false);
        Bytes plain;
        kv_gameware::json_decompress(data, plain);
        back = kv_gameware::BytesToStr(plain);
        benchmark::DoNotOptimize(back.data());
    }
    const double seconds = timer.Seconds();
    if (back != text) state.SkipWithError("the data did not round-trip");
    Report(state, seconds);
}
BENCHMARK(BM_DataFile_CompressCipher)->Unit(benchmark::kMillisecond);

void BM_DataFile_CipherOnly(benchmark::State& state) {
    const Bytes stream = Deflate(SaveText());
    Bytes data;
    const Timer timer;
    for (auto _ : state) {
        data = stream;
        kv_gameware::Cipher(data, true);
        kv_gameware::Cipher(data, false);
        benchmark::DoNotOptimize(data.data());
    }
    const double seconds = timer.Seconds();
    if (data != stream) state.SkipWithError("the cipher did not round-trip");
    Report(state, seconds);
}
BENCHMARK(BM_DataFile_CipherOnly)->Unit(benchmark::kMillisecond);

void BM_DataFile_WriteRead(benchmark::State& state) {
    const std::string& text = SaveText();
    const std::filesystem::path oldRoot = engine::Application::persistentDataPath();
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvel-datafile-bench";
    std::filesystem::create_directories(root / "user");
    engine::Application::SetPersistentDataPath(root);
    std::string back;
    const Timer timer;
    for (auto _ : state) {
        kv_gameware::WriteFile("user/bench.txt", text, true, true);
        back = kv_gameware::ReadFile("user/bench.txt", true, true);
        benchmark::DoNotOptimize(back.data());
    }
    const double seconds = timer.Seconds();
    engine::Application::SetPersistentDataPath(oldRoot);
    std::filesystem::remove_all(root);
    if (back != text) state.SkipWithError("the data file did not round-trip");
    Report(state, seconds);
}
BENCHMARK(BM_DataFile_WriteRead)->Unit(benchmark::kMillisecond);

}  // namespace
