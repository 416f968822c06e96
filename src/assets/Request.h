// An asynchronous load of one asset: a small reference-counted object, taken from a spare
// pool of its kind, that the caller polls until IsDone, then reads (asset or data) and
// releases. AssetBundleManager::LoadAsync hands requests out; the kinds are in
// AssetRequests.h and AssetBundleWorker.h.
//
// A holder keeps a request through a RequestHandle: one handle is one reference, copying a
// handle adds one, and releasing a handle (or letting it go) is one Release. At the last
// Release of a done request the request clears itself and goes back to its pool. A request
// released to 0 before it is done keeps working; it is disposed when it completes (nothing
// is leaked), unless a later LoadAsync of the same asset took it up again.
//
// A request holds its result strongly until it is disposed (a StrongRef for an engine
// asset, shared ownership for a raw asset), so an unload of unreferenced assets cannot
// take a result that nobody has read yet. Index records stay weak unless cached.
//
// Main thread only, except that a load thread runs the read of a data request it holds
// (AssetBundleWorker.h).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "assets/AssetBundleManager.h"
#include "assets/AssetObject.h"
#include "engine/Asset.h"

namespace Plumo {

// A loaded object held strongly: the object, and a StrongRef when it is an engine asset.
class HeldObject {
public:
    void Set(const AssetObject& object) {
        mObject = object;
        mHold = engine::StrongRef<engine::Asset>(dynamic_cast<engine::Asset*>(object.object()));
    }
    void Reset() {
        mObject = nullptr;
        mHold.Reset();
    }
    const AssetObject& get() const { return mObject; }

private:
    AssetObject mObject;
    engine::StrongRef<engine::Asset> mHold;
};

class Request {
public:
    virtual ~Request() = default;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // The index record of the asset.
    std::shared_ptr<AssetBundleManager::Jux3AssetInfo> mAssetInfo;
    // Holders of the request.
    std::int32_t RefCount = 0;

    virtual bool IsDone() const { return false; }
    // Every kind reads 0; setting it changes nothing.
    virtual std::int32_t Priority() const { return 0; }
    void SetPriority(std::int32_t) {}
    virtual float Progress() const { return 0.0f; }
    // The loaded engine object once done; none otherwise.
    virtual engine::Object* asset() const { return nullptr; }
    // The loaded object (an engine object or a raw asset) once done.
    virtual AssetObject data() const { return AssetObject(asset()); }
    // Clears the request and puts it back into its pool; `this` belongs to the pool then.
    virtual void OnDispose() {}

    void AddRef() { ++RefCount; }
    // One holder less. A Release at a count of 0 or less is logged and ignored (it would
    // put the request into its pool twice). At 0, a done request is disposed; so is one
    // that was dropped unfinished (Drop).
    void Release();
    // The record none, the count 0.
    void Clear();

    // The worker lets an unfinished request go for good (its threads were reset): with no
    // holder it is disposed now, else at its last Release.
    void Drop();
    // Called when the request has just completed: with no holder left it is disposed.
    void DisposeIfUnheld();

protected:
    Request() = default;

private:
    bool mDropped = false;
};

// The owning handle of one reference to a request.
class RequestHandle {
public:
    RequestHandle() = default;
    RequestHandle(std::nullptr_t) {}
    // Takes over one reference the caller already holds.
    static RequestHandle Adopt(Request* request) {
        RequestHandle handle;
        handle.mRequest = request;
        return handle;
    }
    RequestHandle(const RequestHandle& other) : mRequest(other.mRequest) {
        if (mRequest) mRequest->AddRef();
    }
    RequestHandle(RequestHandle&& other) noexcept : mRequest(std::exchange(other.mRequest, nullptr)) {}
    RequestHandle& operator=(RequestHandle other) noexcept {
        std::swap(mRequest, other.mRequest);
        return *this;
    }
    ~RequestHandle() { Release(); }

    // Gives the reference back now; the handle is empty afterwards.
    void Release() {
        if (Request* request = std::exchange(mRequest, nullptr)) request->Release();
    }

    Request* get() const { return mRequest; }
    Request* operator->() const { return mRequest; }
    Request& operator*() const { return *mRequest; }
    explicit operator bool() const { return mRequest != nullptr; }
    bool operator==(std::nullptr_t) const { return mRequest == nullptr; }

    bool IsDone() const { return mRequest && mRequest->IsDone(); }

private:
    Request* mRequest = nullptr;
};

}  // namespace Plumo
