// The asynchronous loads of AssetBundleManager (declared in AssetBundleManager.h) and the
// request kinds of AssetRequests.h.
#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/GameGlobal.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleWorker.h"
#include "assets/AssetRequests.h"
#include "assets/Jux3AssetInfo.h"
#include "assets/PkgFunctions.h"
#include "assets/RawAssetKinds.h"
#include "engine/AsyncOperation.h"
#include "engine/Texture2D.h"

namespace Plumo {

namespace {

using Manager = AssetBundleManager;
using Info = Manager::Jux3AssetInfo;
using BundleRequest = AssetBundleWorker::BundleRequest;

// The state tells where the request begins its work, so it is set here, before the callers post
// the request: ResourcesWait for built-in resources, AssetFileWait for an asset of a bundle,
// BundleWait for a bundle inside a package.
BundleRequest* GetBundleRequest(const std::shared_ptr<Info>& info, BundleRequest::State state) {
    BundleRequest* request = Manager::GetRequest<BundleRequest>(info);
    request->mIsState = state;
    return request;
}

}  // namespace

// --- The kinds -----------------------------------------------------------------------

Manager::RequestDone* Manager::RequestDone::New(const std::shared_ptr<Jux3AssetInfo>& info, const AssetObject& object) {
    // Wraps a result that is already known, so that callers of LoadAsync get a handle of the same
    // kind whether or not there was anything to wait for.
    RequestDone* request = GetRequest<RequestDone>(info);
    request->obj.Set(object);
    return request;
}

// Empties the request before giving it back: obj.Reset drops the held object, which an idle
// request would otherwise keep. PutRequest comes last because the request must not be touched
// after it.
void Manager::RequestDone::OnDispose() {
    Clear();
    obj.Reset();
    PutRequest(this);
}

void Manager::RawAsset_Request::OnMain() {
    // A negative size marks a failed read; mObjResult then keeps the value it had.
    if (mSize < 0) return;
    // The raw asset owns the buffer from now on; Free finds nothing.
    mObjResult.Set(AssetObject(std::make_shared<RawAsset_Data>(mAssetInfo->name, rawPtr, mSize)));
    rawPtr = nullptr;
    mSize = 0;
}

void Manager::RawAsset_Request::OnDispose() {
    DataRequest::Clear();
    PutRequest(this);
}

void Manager::Texture2D_Request::OnMain() {
    // LoadTexture only reads the buffer, so rawPtr and mSize stay set here, unlike in the raw
    // case, and are still there when OnDispose calls Clear. If no texture can be made, the result
    // is a null object.
    if (mSize < 0) return;
    mObjResult.Set(AssetObject(static_cast<engine::Object*>(LoadTexture(mAssetInfo->name, rawPtr, mSize))));
}

void Manager::Texture2D_Request::OnDispose() {
    DataRequest::Clear();
    PutRequest(this);
}

// --- Loads ---------------------------------------------------------------------------

RequestHandle Manager::LoadAsync(std::string_view name, const std::type_info& type) {
    // Without an index there is no handle at all. A record whose result CheckJux3AssetInfo already
    // knows gets a finished request and never reaches the worker; a name that FindAssetInfo does
    // not know gets its record from GetAssetInfo first.
    if (!mPkgAssetInfosDic()) return nullptr;
    std::shared_ptr<Info> info = FindAssetInfo(name);
    if (info) {
        AssetObject known;
        if (CheckJux3AssetInfo(*info, known)) return RequestHandle::Adopt(RequestDone::New(info, known));
    } else {
        info = AssetToAddResources(name);
    }
    return DoLoadAsync(info, type);
}

RequestHandle Manager::DoLoadAsync(const std::shared_ptr<Info>& info, const std::type_info& type) {
    // Callers of the same record share one active request: FindRequest lends the pointer, and
    // AddRef makes the reference that the new handle adopts. This exit lies before the counters,
    // so joining a running load does not raise mLoadCount.
    if (Request* active = AssetBundleWorker::FindRequest(*info)) {
        active->AddRef();
        return RequestHandle::Adopt(active);
    }
    if (!AssetBundleWorker::mInstance()) {
        FWDebugUtil::LogError("PkgBundleMgr.LoadAsync : no asset worker, {0}", info->name);
        return nullptr;
    }
    if (mForceSync) ++mForceSyncCount;
    if (mUnloadUnusedAssets) FWDebugUtil::Log("Inner UnloadUnusedAssets LoadAsync {0}", info->name);
    ++mLoadCount;
    switch (info->sourceType()) {
        case SourceType::Resources: return LoadResourceAsync(info, type);
        case SourceType::AssetBundle: return LoadAssetBundleAsync(info);
        case SourceType::Package: return LoadPackageAsync(info);
    }
    // Reached when the record holds a value outside the three source types above.
    FWDebugUtil::LogError("PkgBundleMgr.Load : bad source type {0} ", static_cast<int>(info->mSourceType));
    return nullptr;
}

RequestHandle Manager::LoadResourceAsync(const std::shared_ptr<Info>& info, const std::type_info&) {
    BundleRequest* request = GetBundleRequest(info, BundleRequest::State::ResourcesWait);
    AssetBundleWorker::PostBundleRequest(request);
    return RequestHandle::Adopt(request);
}

RequestHandle Manager::LoadAssetBundleAsync(const std::shared_ptr<Info>& info) {
    BundleRequest* request = GetBundleRequest(info, BundleRequest::State::AssetFileWait);
    AssetBundleWorker::PostBundleRequest(request);
    return RequestHandle::Adopt(request);
}

RequestHandle Manager::LoadPackageAsync(const std::shared_ptr<Info>& info) {
    const PackageInfo* package = PackageOf(*info);
    switch (static_cast<Jux3FileType>(info->mFileType)) {
        case Jux3FileType::Raw: {
            RawAsset_Request* request = GetRequest<RawAsset_Request>(info);
            AssetBundleWorker::PostDataRequest(request);
            return RequestHandle::Adopt(request);
        }
        case Jux3FileType::AssetBundle: {
            BundleRequest* request = GetBundleRequest(info, BundleRequest::State::BundleWait);
            // Zero or less means there is no usable position for the bundle. The request is then
            // marked done and returned without being posted, so the caller still gets a handle and
            // not null.
            if (!package || PkgTools::PkgFunctions::getRawFileInfo(package->handle, info->mFileData) <= 0) {
                // Not stored plainly: it cannot be opened in place.
                request->mAssetIsDone = true;
                return RequestHandle::Adopt(request);
            }
            AssetBundleWorker::PostBundleRequest(request);
            return RequestHandle::Adopt(request);
        }
        case Jux3FileType::Texture2D: {
            Texture2D_Request* request = GetRequest<Texture2D_Request>(info);
            AssetBundleWorker::PostDataRequest(request);
            return RequestHandle::Adopt(request);
        }
    }
    // A file type without a case above yields a finished request with a null object, so code that
    // waits for the handle needs no special case.
    return RequestHandle::Adopt(RequestDone::New(info, nullptr));
}

std::int32_t Manager::LoadPackageRawAsync(const Jux3AssetInfo& info, std::uint8_t*& buffer) {
    // On success the caller owns the buffer and must release it or hand it to an owner. On failure
    // the buffer is null and the size negative, -1 when the record has no package.
    buffer = nullptr;
    const PackageInfo* package = PackageOf(info);  // the table does not change while the index is in use
    if (!package) return -1;
    const std::int32_t size = PkgTools::PkgFunctions::getFileContent(package->handle, info.mFileData, &buffer);
    if (size < 0) buffer = nullptr;
    return size;
}

std::shared_ptr<Info> Manager::AssetToAddResources(std::string_view name) { return GetAssetInfo(name); }

// --- State ---------------------------------------------------------------------------

std::int32_t Manager::RequestCount() {
    // Before a worker exists there can be no active request, so the count is zero.
    const AssetBundleWorker* worker = AssetBundleWorker::mInstance();
    return worker ? static_cast<std::int32_t>(worker->activeRequestCount()) : 0;
}

// The answer depends on the start flag of the app alone: true until the app has started, whatever
// RequestCount returns.
bool Manager::IsAnyLoading() { return !GameGlobal::IsAppStarted; }

void Manager::UnloadUnusedAssets() {
    // Only sets the flag; nothing is unloaded during this call.
    mPostUnloadUnusedAssets = true;
    FWDebugUtil::Log("[PkgBundleMgr]UnloadUnusedAssets post");
}

std::unordered_map<std::string, std::int32_t>& Manager::mAssetBundlesLoaded() {
    // Built on first use, so it is ready whatever the order in which other statics are
    // initialised.
    static std::unordered_map<std::string, std::int32_t> loaded = [] {
        std::unordered_map<std::string, std::int32_t> made;
        made.reserve(20);
        return made;
    }();
    return loaded;
}

// The value is a mark and not a count: two loads of one name leave 1, and a single unload removes
// the entry.
void Manager::OnAssetBundleLoad(const Jux3AssetInfo& info) { mAssetBundlesLoaded()[info.name] = 1; }

void Manager::OnAssetBundleUnload(const Jux3AssetInfo& info) { mAssetBundlesLoaded().erase(info.name); }

}  // namespace Plumo
