// Asynchronous loading: the asset index fixture with the asset worker, a stand-in for the
// package library's read of a whole entry (it records the system name of the thread that
// reads, can hold reads at a gate, fails reads of chosen entries, and counts the buffers
// it hands out against those given back), and helpers that run frames.
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AssetIndexFixture.h"
#include "foundation/shell/GameGlobal.h"
#include "assets/AssetBundleWorker.h"
#include "assets/AssetRequests.h"
#include "assets/Request.h"
#include "platform/Jux3Writer.h"
#include "platform/JuxCore.h"

namespace assettest {

// The stand-in read, shared by the load threads and the main thread (all under its lock).
class ReadStandIn {
public:
    static ReadStandIn& Get() {
        static ReadStandIn standIn;
        return standIn;
    }
    void Reset() {
        const std::lock_guard lock(mLock);
        mGateClosed = false;
        mReaders.clear();
        mBlocked = 0;
        mFailEntries.clear();
        mBuffersOut.clear();
    }
    void CloseGate() {
        const std::lock_guard lock(mLock);
        mGateClosed = true;
    }
    void OpenGate() {
        {
            const std::lock_guard lock(mLock);
            mGateClosed = false;
        }
        mChanged.notify_all();
    }
    void FailEntry(std::int32_t entry) {
        const std::lock_guard lock(mLock);
        mFailEntries.insert(entry);
    }
    // Waits (real time, at most 10 s) until `count` reads are held at the gate.
    bool WaitBlocked(int count) {
        std::unique_lock lock(mLock);
        return mChanged.wait_for(lock, std::chrono::seconds(10), [&] { return mBlocked >= count; });
    }
    int Blocked() {
        const std::lock_guard lock(mLock);
        return mBlocked;
    }
    // The system names of the reading threads, in the order the reads began.
    std::vector<std::string> Readers() {
        const std::lock_guard lock(mLock);
        return mReaders;
    }
    // Buffers handed out and not given back.
    int BuffersOut() {
        const std::lock_guard lock(mLock);
        return static_cast<int>(mBuffersOut.size());
    }

    static void* Entry(int index) {
        if (index == static_cast<int>(JuxFunc::getFileContent)) return reinterpret_cast<void*>(&GetFileContent);
        if (index == static_cast<int>(JuxFunc::destroyBuffer)) return reinterpret_cast<void*>(&DestroyBuffer);
        return getPkgFunction(index);
    }

private:
    static std::int32_t GetFileContent(JuxHandle handle, std::int32_t entry, std::uint8_t** out) {
        ReadStandIn& self = Get();
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        {
            std::unique_lock lock(self.mLock);
            self.mReaders.emplace_back(name);
            ++self.mBlocked;
            self.mChanged.notify_all();
            self.mChanged.wait(lock, [&] { return !self.mGateClosed; });
            --self.mBlocked;
            if (self.mFailEntries.contains(entry)) {
                *out = nullptr;
                return -1;
            }
        }
        const auto real = reinterpret_cast<getFileContentFn>(getPkgFunction(static_cast<int>(JuxFunc::getFileContent)));
        const std::int32_t size = real(handle, entry, out);
        if (size >= 0 && *out) {
            const std::lock_guard lock(self.mLock);
            self.mBuffersOut.insert(*out);
        }
        return size;
    }
    static void DestroyBuffer(std::uint8_t* buffer) {
        if (buffer) {
            ReadStandIn& self = Get();
            const std::lock_guard lock(self.mLock);
            self.mBuffersOut.erase(buffer);
        }
        reinterpret_cast<destroyBufferFn>(getPkgFunction(static_cast<int>(JuxFunc::destroyBuffer)))(buffer);
    }

    std::mutex mLock;
    std::condition_variable mChanged;
    bool mGateClosed = false;
    std::vector<std::string> mReaders;
    int mBlocked = 0;
    std::set<std::int32_t> mFailEntries;
    std::set<std::uint8_t*> mBuffersOut;
};

class AsyncFixture : public AssetIndexFixture {
protected:
    using Worker = Plumo::AssetBundleWorker;
    using BundleRequest = Worker::BundleRequest;
    using RequestHandle = Plumo::RequestHandle;

    void SetUp() override {
        AssetIndexFixture::SetUp();
        GameGlobal::IsAppStarted = false;
        ReadStandIn::Get().Reset();
        Plumo::PkgTools::PkgFunctions::Reset(&ReadStandIn::Entry);
    }
    void TearDown() override {
        ReadStandIn::Get().OpenGate();
        GameGlobal::IsAppStarted = false;
        AssetIndexFixture::TearDown();
        EXPECT_EQ(ReadStandIn::Get().BuffersOut(), 0);
        ReadStandIn::Get().Reset();
    }

    // The index, then the worker (its routine steps from the next frame on).
    void Start() {
        Manager::Init();
        Worker::Init();
    }
    Worker& worker() { return *Worker::mInstance(); }

    // A package in the update directory, written with explicit kinds and storage.
    struct Entry {
        std::string name;
        std::string content;
        std::uint8_t kind = 0;
        jux::Jux3Storage storage = jux::Jux3Storage::Stored;
    };
    void WritePackage(const std::string& file, const std::vector<Entry>& entries) {
        jux::Jux3Writer writer;
        for (const Entry& e : entries) writer.Add(e.name, e.kind, e.storage, e.content);
        Write(Update() / file, writer.Build());
    }
    static std::uint8_t Kind(jux::Jux3FileType type) { return jux::Jux3Writer::Kind(type, 0); }

    // A raw texture entry of width x height RGBA32 pixels.
    static std::string RawTexture(int width, int height) {
        std::string entry;
        entry += static_cast<char>(width & 0xFF);
        entry += static_cast<char>(width >> 8);
        entry += static_cast<char>(height & 0xFF);
        entry += static_cast<char>(height >> 8);
        entry += '\x04';  // RGBA32
        entry += '\x01';  // one mip level
        entry += '\x01';
        entry += '\x01';
        entry.append(static_cast<std::size_t>(width * height * 4), '\x7F');
        return entry;
    }

    void Frame() { mRuntime->RunFrame(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Runs frames until the condition holds (the load threads run in real time, so this
    // gives them up to 10 s); false when it never did.
    bool FramesUntil(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
            std::this_thread::yield();
        }
        return true;
    }
    // Waits, without running frames, until the main queue holds `count` read requests.
    bool ReadsQueued(std::size_t count) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (worker().mainQueueCount() < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::yield();
        }
        return true;
    }

    template <class T>
    static std::size_t Spares() {
        return Manager::RequestCache<T>::cache.Count();
    }
};

}  // namespace assettest
