// The package library against plain files. Reading every entry of a 50 MB package of 2,000
// entries (stored, then deflated) against reading the same 2,000 files from a directory
// (the baseline); and opening a package of 35,000 entries (table read and every check)
// against reading the same file's bytes plainly (its baseline). "vs_baseline" is the time
// of one pass divided by the baseline's pass in the same run; "per_entry" the cost of one
// entry. The data is generated into a temporary directory at start and removed at exit;
// every read is from the page cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Jux3Writer.h"
#include "platform/JuxCore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 2000;
constexpr std::size_t kEntrySize = 25 * 1024 + 200;  // 2,000 of them make 50 MB
constexpr int kBigTable = 35000;

template <typename Fn>
Fn Slot(JuxFunc func) {
    return reinterpret_cast<Fn>(getPkgFunction(static_cast<int>(func)));
}
const auto gOpen = Slot<openPkgFn>(JuxFunc::openPkg);
const auto gClose = Slot<closePkgFn>(JuxFunc::closePkg);
const auto gContent = Slot<getFileContentFn>(JuxFunc::getFileContent);
const auto gDestroy = Slot<destroyBufferFn>(JuxFunc::destroyBuffer);

// Text-like content that deflates to roughly a third, different in every entry.
std::string Content(int seed, std::size_t size) {
    static const char* const words[] = {"bubble", "farm", "juice", "level", "boss", "spin", "coin", "star",
                                        "rocket", "rainbow", "cloud", "rope", "leaf", "balloon", "ice", "wood"};
    std::string text;
    text.reserve(size + 16);
    std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u + 12345u;
    while (text.size() < size) {
        state = state * 1664525u + 1013904223u;
        text += words[state >> 28];
        text += static_cast<char>('0' + ((state >> 8) % 10));
        text += (state & 0x100) ? ' ' : '\n';
    }
    text.resize(size);
    return text;
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Data {
    fs::path root;
    std::vector<std::string> files;  // of the directory baseline
    std::string stored, deflated, bigTable;

    Data() {
        root = fs::temp_directory_path() / ("tarvel-packagebench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "dir");
        jux::Jux3Writer storedWriter, deflatedWriter;
        for (int i = 0; i < kEntries; ++i) {
            const std::string content = Content(i, kEntrySize);
            char name[64];
            std::snprintf(name, sizeof name, "level/%02d/entry%05d", i % 40, i);
            files.push_back((root / "dir" / ("entry" + std::to_string(i) + ".bytes")).string());
            WriteFile(files.back(), content);
            storedWriter.Add(name, 0, jux::Jux3Storage::Stored, content);
            deflatedWriter.Add(name, 0, jux::Jux3Storage::Deflated, content);
        }
        stored = (root / "stored.jux3").string();
        deflated = (root / "deflated.jux3").string();
        WriteFile(stored, storedWriter.Build());
        WriteFile(deflated, deflatedWriter.Build());
        jux::Jux3Writer bigWriter;
        for (int i = 0; i < kBigTable; ++i) {
            char name[96];
            std::snprintf(name, sizeof name, "ScenesList/%03d/gui/frame_%05d_widget", i % 300, i);
            bigWriter.Add(name, static_cast<std::uint8_t>(i % 6) << 4, jux::Jux3Storage::Stored, "0123456789abcdef");
        }
        bigTable = (root / "table35k.jux3").string();
        WriteFile(bigTable, bigWriter.Build());
    }
    ~Data() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

const Data& TheData() {
    static const Data data;
    return data;
}

// Reads a whole file the way a loader without packages would: open, size, allocate, read.
std::size_t ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    struct stat info {};
    ::fstat(fd, &info);
    const auto size = static_cast<std::size_t>(info.st_size);
    auto* buffer = static_cast<char*>(std::malloc(size > 0 ? size : 1));
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, buffer + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer[size / 2]);
    std::free(buffer);
    return size;
}

std::size_t DirectoryPass() {
    std::size_t bytes = 0;
    for (const std::string& file : TheData().files) bytes += ReadWholeFile(file);
    return bytes;
}

std::size_t PackagePass(JuxHandle handle) {
    std::size_t bytes = 0;
    for (int i = 0; i < kEntries; ++i) {
        std::uint8_t* buffer = nullptr;
        const std::int32_t size = gContent(handle, i, &buffer);
        if (size < 0) std::abort();
        benchmark::DoNotOptimize(buffer[size / 2]);
        gDestroy(buffer);
        bytes += static_cast<std::size_t>(size);
    }
    return bytes;
}

std::size_t PlainReadPass() { return ReadWholeFile(TheData().bigTable); }

std::size_t OpenPass() {
    const JuxHandle h = gOpen(TheData().bigTable.c_str(), nullptr);
    if (h == 0) std::abort();
    gClose(h);
    static const std::size_t size = static_cast<std::size_t>(fs::file_size(TheData().bigTable));
    return size;  // the bytes of the file, as for its baseline
}

// Seconds of one pass of a baseline: taken from its own benchmark when that ran first in
// this run, else measured here over a few passes.
double gDirectorySeconds = 0;
double gPlainReadSeconds = 0;

template <typename Pass>
double MeasureSeconds(Pass pass) {
    pass();  // warm
    const auto start = std::chrono::steady_clock::now();
    constexpr int kPasses = 3;
    for (int i = 0; i < kPasses; ++i) pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kPasses;
}

template <typename Pass>
void Run(benchmark::State& state, Pass pass, double* baselineOut, double (*baseline)(), int perPass) {
    TheData();
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) bytes += pass();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    if (baselineOut) *baselineOut = seconds;
    const double base = baselineOut ? seconds : baseline();
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["vs_baseline"] = base > 0 ? seconds / base : 0;
    state.counters["per_entry"] =
        benchmark::Counter(perPass, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double DirectoryBaseline() {
    if (gDirectorySeconds == 0) gDirectorySeconds = MeasureSeconds(DirectoryPass);
    return gDirectorySeconds;
}
double PlainReadBaseline() {
    if (gPlainReadSeconds == 0) gPlainReadSeconds = MeasureSeconds(PlainReadPass);
    return gPlainReadSeconds;
}

void BM_Read2000_Baseline_Directory(benchmark::State& state) {
    Run(state, DirectoryPass, &gDirectorySeconds, nullptr, kEntries);
}

void BM_Read2000_PackageStored(benchmark::State& state) {
    const JuxHandle h = gOpen(TheData().stored.c_str(), nullptr);
    Run(state, [h] { return PackagePass(h); }, nullptr, DirectoryBaseline, kEntries);
    gClose(h);
}

void BM_Read2000_PackageDeflated(benchmark::State& state) {
    const JuxHandle h = gOpen(TheData().deflated.c_str(), nullptr);
    Run(state, [h] { return PackagePass(h); }, nullptr, DirectoryBaseline, kEntries);
    gClose(h);
}

void BM_Open35000_Baseline_ReadFile(benchmark::State& state) {
    Run(state, PlainReadPass, &gPlainReadSeconds, nullptr, kBigTable);
}

void BM_Open35000_Package(benchmark::State& state) { Run(state, OpenPass, nullptr, PlainReadBaseline, kBigTable); }

}  // namespace

BENCHMARK(BM_Read2000_Baseline_Directory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read2000_PackageStored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read2000_PackageDeflated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open35000_Baseline_ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open35000_Package)->Unit(benchmark::kMillisecond);
