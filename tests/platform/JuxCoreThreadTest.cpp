// The two load threads read package entries while the main thread lists and closes: every
// read gives the right bytes or a failure, never freed memory or a crash (run under the
// sanitizers too).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "JuxTestSupport.h"
#include "engine/Log.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using jux::Jux3Storage;
using juxtest::Lib;

namespace {

// The count must stay below 256, because the first test compares just the lowest byte of the
// file-info count. It must also be above 5, since entry 5 is asked for by index.
constexpr int kEntries = 32;

// Builds one package in which even entries are stored and odd ones deflated, so concurrent reads
// take both paths. The expected contents stay in mContents, which reader threads may share without
// a lock because nothing changes it after SetUp.
class JuxCoreThreads : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink setting belongs to the process, so the old value is kept for TearDown to
        // restore.
        mSink = engine::Log::defaultSinkEnabled();
        engine::Log::SetDefaultSinkEnabled(false);  // closed handles log from the readers
        std::vector<juxtest::EntrySpec> entries;
        for (int i = 0; i < kEntries; ++i) {
            // Sizes and seeds differ per entry, so bytes from the wrong entry are noticed. Entry 5
            // has 60000 + 5 * 1000 = 65000 bytes.
            mContents.push_back(juxtest::Pattern(60000 + 1000 * i, static_cast<unsigned>(i)));
            entries.push_back({"e/" + std::to_string(i), mContents.back(), 0,
                               i % 2 ? Jux3Storage::Deflated : Jux3Storage::Stored});
        }
        mFile = mDir / "threads.jux3";
        juxtest::WriteFile(mFile, juxtest::Build(entries));
    }
    void TearDown() override {
        Lib().releaseAllPkg();
        engine::Log::SetDefaultSinkEnabled(mSink);
    }

    testsupport::TempDir mDir{"juxthreads"};
    fs::path mFile;
    std::vector<std::string> mContents;
    bool mSink = true;
};

TEST_F(JuxCoreThreads, TwoReadersAndTheMainThreadAtOnce) {
    const auto& lib = Lib();
    const JuxHandle h = lib.openPkg(mFile.c_str(), nullptr);
    ASSERT_NE(h, 0);
    // The running count is 2 before either thread exists. If the threads raised it themselves, the
    // main loop could see 0 and stop too early.
    std::atomic<int> wrong{0}, reads{0}, running{2};
    auto reader = [&](int first, int last) {
        // Each thread has its own range buffer, so the library is the thing they share.
        std::vector<std::uint8_t> range(5000);
        for (int round = 0; round < 6; ++round) {
            for (int i = first; i <= last; ++i) {
                // Entry 0 is read by both threads: the same entry at once.
                for (int entry : {i, 0}) {
                    std::string content;
                    if (lib.Content(h, entry, content) < 0 || content != mContents[entry]) ++wrong;
                    // The range ends at 6234, well inside the smallest entry of 60000 bytes, so a
                    // full 5000 is expected for any entry.
                    const std::int32_t n = lib.readBuffer(h, entry, 1234, range.data(), 5000);
                    if (n != 5000 || std::string(range.begin(), range.end()) != mContents[entry].substr(1234, 5000))
                        ++wrong;
                    reads += 2;
                }
            }
        }
        --running;
    };
    // The threads take entries 1 to 15 and 16 to 31, so apart from entry 0 they do not overlap.
    std::thread a(reader, 1, kEntries / 2 - 1);
    std::thread b(reader, kEntries / 2, kEntries - 1);
    int listings = 0;
    // The second condition forces at least one listing even when both readers finish before the
    // main thread gets here.
    while (running > 0 || listings == 0) {
        if (lib.List(h, "e").size() != static_cast<std::size_t>(kEntries)) ++wrong;
        std::uint8_t* info = lib.getAllFileInfo(h);
        if (!info || info[0] != kEntries) ++wrong;
        lib.destroyBuffer(info);
        if (lib.getFileSize(h, 5) != 65000) ++wrong;
        ++listings;
    }
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0);
    // Six rounds, two entries per step, two reads per entry and 31 steps over both threads make
    // 744 reads.
    EXPECT_EQ(reads, 6 * 2 * 2 * (kEntries - 1));
    EXPECT_GT(listings, 0);
}

TEST_F(JuxCoreThreads, CloseDuringAReadOnAnotherThread) {
    const auto& lib = Lib();
    // Six megabytes of deflated data make a read long enough for the close to have a chance of
    // landing in the middle.
    const std::string big = juxtest::Pattern(6 << 20, 42);
    const fs::path file = mDir / "big.jux3";
    juxtest::WriteFile(file, juxtest::Build({{"big", big, 0, Jux3Storage::Deflated}}));
    const int before = lib.countOfFileOpened();
    int whole = 0, refused = 0, wrong = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const JuxHandle h = lib.openPkg(file.c_str(), nullptr);
        ASSERT_NE(h, 0);
        std::atomic<bool> started{false};
        // The reader writes size and content without a lock. The main thread may look at them only
        // after join.
        std::int32_t size = 0;
        std::string content;
        // The flag shows that the thread is running, not that the read has begun, so the close may
        // come before, during or after it.
        std::thread reader([&] {
            started = true;
            size = lib.Content(h, 0, content);
        });
        while (!started) std::this_thread::yield();
        // Odd attempts wait 2 ms and even ones close at once, which varies the point where the
        // close hits.
        if (attempt % 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        lib.closePkg(h);
        reader.join();
        // Being refused and getting the whole entry are both correct outcomes. A short or altered
        // result counts as wrong.
        if (size < 0) ++refused;
        else if (size == static_cast<std::int32_t>(big.size()) && content == big) ++whole;
        else ++wrong;
        // Once closed, the handle is gone for good.
        EXPECT_LT(lib.Content(h, 0, content), 0);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(whole + refused, 8);
    // A close that met a running read must still have removed its package from the count.
    EXPECT_EQ(lib.countOfFileOpened(), before);
}

TEST_F(JuxCoreThreads, ReleaseAllWhileReadersRun) {
    const auto& lib = Lib();
    const JuxHandle h = lib.openPkg(mFile.c_str(), nullptr);
    ASSERT_NE(h, 0);
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 2; ++t) {
        // The thread number is captured by value because the loop changes t while the threads run.
        readers.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < 200; ++i) {
                std::string content;
                const int entry = (i + t) % kEntries;
                const std::int32_t size = lib.Content(h, entry, content);
                // Reads after the release fail with a negative size, which is expected. Only a
                // read that claims success is compared.
                if (size >= 0 && content != mContents[entry]) ++wrong;
            }
        });
    }
    go = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lib.releaseAllPkg();
    // The joins come before the checks and before the vector goes away, since destroying a
    // joinable thread ends the program.
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lib.countOfFileOpened(), 0);
}

}  // namespace
