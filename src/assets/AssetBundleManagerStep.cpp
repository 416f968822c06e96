// The per-frame stepping of requests (declared in AssetBundleManager.h): the unload of
// unreferenced assets, the bundle requests, the asset-reference requests, the boost.
#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleWorker.h"
#include "assets/AssetRequests.h"
#include "assets/Jux3AssetInfo.h"
#include "assets/MaterialRef.h"
#include "assets/PkgFunctions.h"
#include "assets/TemplateRef.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "foundation/CacheList.h"

namespace Plumo {

// One bundle request waiting for the loads of what its object refers to.
class TemplateRefRequest {
public:
    // The finished bundle request whose commit waits.
    AssetBundleWorker::BundleRequest* mSource = nullptr;
    // The MaterialRef or the template whose dependencies load.
    AssetObject mAssetRef;
    // The dependency requests, in the order they were made.
    std::vector<RequestHandle> mRequests;
    // Position of the first dependency not yet seen done.
    std::int32_t mIndex = 0;

    TemplateRefRequest() { mRequests.reserve(20); }
};

namespace {

using Manager = AssetBundleManager;
using Info = Manager::Jux3AssetInfo;
using BundleRequest = AssetBundleWorker::BundleRequest;
using State = BundleRequest::State;
using Scope = AssetBundleWorker::Jux3WorkFoo;

struct RefState {
    CacheList<TemplateRefRequest> cache{20};
    std::vector<std::unique_ptr<TemplateRefRequest>> waiting;
    RefState() { waiting.reserve(50); }
};

RefState& Refs() {
    static RefState state;
    return state;
}

// The loaded object when it is an engine object, else none.
AssetObject EngineObjectOnly(const AssetObject& object) { return object.object() ? object : AssetObject(); }

void LoadRequestSync(BundleRequest& r, Info& info, std::string_view opName) {
    const Scope scope(info.name, opName);
    r.LoadAsset(EngineObjectOnly(Manager::LoadSync(info, typeid(engine::Object))));
    r.mAssetIsDone = true;
}

// Opens a plainly stored package bundle in place; none when the entry is not stored
// plainly (any more).
std::shared_ptr<engine::AssetBundleCreateRequest> LoadAssetBundleInPkgAsync(const Info& info) {
    const Manager::PackageInfo* package = Manager::PackageOf(info);
    if (!package) return nullptr;
    const std::int32_t offset = PkgTools::PkgFunctions::getRawFileInfo(package->handle, info.mFileData);
    if (offset <= 0) return nullptr;
    auto operation = engine::AssetBundle::LoadFromFileAsync(
        package->fileUri, static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(std::max(package->offset, 0)));
    Manager::OnAssetBundleLoad(info);
    return operation;
}

// The engine's loading priority by the number of waiting bundle requests.
void SetLoadingPriority(std::size_t waiting) {
    using engine::ThreadPriority;
    ThreadPriority priority = ThreadPriority::High;
    if (!Manager::IsAnyLoading()) {
        if (waiting < 20)
            priority = ThreadPriority::BelowNormal;
        else if (waiting < 30)
            priority = ThreadPriority::Normal;
    }
    engine::Application::SetBackgroundLoadingPriority(priority);
}

// Unloads the bundle a request's open produced, keeping the objects loaded from it.
void UnloadRequestBundle(BundleRequest& r) {
    if (!r.mBundleReq || r.mBundleReq->IsPending()) return;
    if (engine::AssetBundle* bundle = r.mBundleReq->assetBundle()) {
        bundle->Unload(false);
        Manager::OnAssetBundleUnload(*r.mAssetInfo);
    }
}

// One step of a bundle request by its state; true when a wait state has just started an
// operation that the engine already reports finished (the request is stepped again).
bool StepBundleRequest(BundleRequest& r) {
    Info& info = *r.mAssetInfo;
    switch (r.mIsState) {
        case State::None: return false;
        case State::ResourcesWait: {
            if (Manager::mForceSync) {
                LoadRequestSync(r, info, "[Boost sync]BundleRequest.State.ResourcesWait");
                return false;
            }
            {
                const Scope scope(info.name, "BundleRequest.State.ResourcesWait");
                r.mAssetReq = engine::Resources::LoadAsync(info.name);
            }
            r.mIsState = State::ResourcesLoad;
            return !r.mAssetReq->IsPending();
        }
        case State::ResourcesLoad: {
            if (!r.mAssetReq->isDone()) return false;
            AssetObject loaded(static_cast<engine::ResourceRequest&>(*r.mAssetReq).asset());
            // Resource paths are case-sensitive, the index is not: a miss is looked up
            // ignoring case (LoadResource), so that it never fails the right spelling.
            if (!loaded) loaded = Manager::LoadResource(info.name, typeid(engine::Object));
            r.LoadAsset(loaded);
            r.mAssetIsDone = true;
            return false;
        }
        case State::BundleWait: {
            if (Manager::mForceSync) {
                LoadRequestSync(r, info, "[Boost sync]BundleRequest.State.BundleWait");
                return false;
            }
            {
                const Scope scope(info.name, "BundleRequest.State.BundleWait");
                r.mBundleReq = LoadAssetBundleInPkgAsync(info);
            }
            r.mIsState = State::BundleCreate;
            if (!r.mBundleReq) {
                // No longer stored plainly: done with no object, like a bundle that does not open.
                r.mAssetIsDone = true;
                return false;
            }
            return !r.mBundleReq->IsPending();
        }
        case State::BundleCreate: {
            if (!r.mBundleReq->isDone()) return false;
            engine::AssetBundle* bundle = r.mBundleReq->assetBundle();
            if (!bundle) {
                Manager::OnAssetBundleUnload(info);  // it never opened
                r.mAssetIsDone = true;
                return false;
            }
            const Scope scope(info.name, "BundleRequest.State.BundleCreate");
            r.mAssetReq = bundle->LoadAllAssetsAsync();
            r.mIsState = State::BundleLoad;
            return false;
        }
        case State::BundleLoad: {
            if (!r.mAssetReq->isDone()) return false;
            r.mAssetIsDone = true;
            const std::vector<engine::Asset*> all = static_cast<engine::AssetBundleRequest&>(*r.mAssetReq).allAssets();
            r.LoadAsset(all.empty() ? AssetObject() : AssetObject(all.front()));
            UnloadRequestBundle(r);
            return false;
        }
        case State::AssetFileWait: {
            if (Manager::mForceSync) {
                LoadRequestSync(r, info, "[Boost sync]BundleRequest.State.AssetWait");
                return false;
            }
            const Scope scope(info.name, "BundleRequest.State.AssetWait");
            const auto& bundles = Manager::mAssetBundleInfos();
            engine::AssetBundle* bundle = nullptr;
            const Manager::AssetBundleInfo* source = nullptr;
            if (info.mSourceData < bundles.size()) {
                source = bundles[info.mSourceData].get();
                bundle = source->bundle.Get();
            }
            if (!bundle || info.mFileData < 0 || static_cast<std::size_t>(info.mFileData) >= source->mAssetNames.size()) {
                // The bundle was unloaded: done with no object.
                r.mAssetIsDone = true;
                return false;
            }
            r.mAssetReq = bundle->LoadAssetAsync(source->mAssetNames[static_cast<std::size_t>(info.mFileData)]);
            r.mIsState = State::AssetFileLoad;
            return !r.mAssetReq->IsPending();
        }
        case State::AssetFileLoad: {
            if (!r.mAssetReq->isDone()) return false;
            r.mAssetIsDone = true;
            r.LoadAsset(AssetObject(static_cast<engine::AssetBundleRequest&>(*r.mAssetReq).asset()));
            return false;
        }
    }
    return false;
}

// Takes up a dependency load, unless it is the request itself (it would wait for itself).
void AddDependency(TemplateRefRequest& t, const BundleRequest& r, std::string_view name) {
    RequestHandle request = Manager::LoadAsync(name);
    if (request && request.get() != &r) t.mRequests.push_back(std::move(request));
}

// The names of the TemplateRef component its root declares, without instantiating it.
bool TemplateDependencies(const engine::Template& tpl, std::vector<std::string>& names) {
    const engine::TemplateNode* root = tpl.tree();
    if (!root) return false;
    for (const engine::TemplateComponent& component : root->components) {
        if (component.type != TemplateRef::kTypeName) continue;
        const auto list = component.fields.find("m_ObjData");
        if (list != component.fields.end() && list->is_array()) {
            for (const nlohmann::json& entry : *list) {
                if (!entry.is_object()) continue;
                TemplateRef::ObjData data;
                if (const auto url = entry.find("m_FileUrl"); url != entry.end() && url->is_string())
                    data.m_FileUrl = url->get<std::string>();
                if (const auto type = entry.find("m_Type"); type != entry.end() && type->is_number_integer())
                    data.m_Type = static_cast<std::uint8_t>(type->get<int>());
                names.push_back(data.FullName());
            }
        }
        return true;
    }
    return false;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Starts the loads of what the request's object refers to; true when it did.
bool AddAssetRefRequest(BundleRequest& r) {
    engine::Object* a = r.asset();
    if (!a) return false;
    Info& info = *r.mAssetInfo;
    info.VerifyLoadType(AssetObject(a));
    MaterialRef* material = nullptr;
    std::vector<std::string> templateNames;
    switch (info.loadType()) {
        case Manager::LoadType::MaterialRef:
            material = dynamic_cast<MaterialRef*>(a);
            if (!material) return false;
            break;
        case Manager::LoadType::TemplateRef: {
            const auto* tpl = dynamic_cast<engine::Template*>(a);
            if (!tpl || !TemplateDependencies(*tpl, templateNames)) return false;
            break;
        }
        default: return false;
    }
    RefState& refs = Refs();
    std::unique_ptr<TemplateRefRequest> t = refs.cache.Get();
    if (material) {
        if (!material->m_Material) AddDependency(*t, r, ReplaceAll(info.name, ".asset", ".mat"));
        for (const MaterialRef::TextureData& texture : material->m_Textures) AddDependency(*t, r, texture.mValue);
    } else {
        for (const std::string& name : templateNames) AddDependency(*t, r, name);
    }
    if (t->mRequests.empty()) {
        refs.cache.Put(std::move(t));
        return false;
    }
    t->mIndex = 0;
    t->mSource = &r;
    t->mAssetRef = AssetObject(a);
    refs.waiting.push_back(std::move(t));
    return true;
}

// Commits a finished bundle request; a commit that throws leaves it done with no object.
void CommitBundleRequest(BundleRequest& r, const AssetObject& object) {
    if (AssetBundleWorker* worker = AssetBundleWorker::mInstance()) worker->RemoveActive(*r.mAssetInfo);
    try {
        r.mAssetObj.Set(r.mAssetInfo->Commit(object));
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("PkgBundleMgr commit error : {0}, {1}", r.mAssetInfo->name, FWDebugUtil::ExceptionText(e));
        r.mAssetObj.Reset();
    }
    r.DisposeIfUnheld();
}

void PostProcessBundleRequest(BundleRequest& r) {
    if (AddAssetRefRequest(r)) {
        r.mAssetIsDone = false;  // active and not done until its dependencies are in
        return;
    }
    CommitBundleRequest(r, r.mAssetObj.get());
}

}  // namespace

// --- The per-frame step --------------------------------------------------------------

void Manager::DoUpdateRequests() {
    while (mPostUnloadUnusedAssets) {
        if (!mUnloadUnusedAssets) {
            if (RequestCount() > 0) break;  // waits for a frame with no active request
            ClearCacheValue();
            mUnloadUnusedAssets = engine::Resources::UnloadUnusedAssets();
            FWDebugUtil::Log("[PkgBundleMgr]UnloadUnusedAssets begin");
        }
        if (!mUnloadUnusedAssets->isDone()) return;
        mUnloadUnusedAssets.reset();
        mPostUnloadUnusedAssets = false;
        FWDebugUtil::Log("[PkgBundleMgr]UnloadUnusedAssets done");
    }
    try {
        UpdateBundleRequest();
        UpdateAssetRefRequest();
        UpdateValueCache();
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("PkgBundleMgr.UpdateRequests error : {0}", FWDebugUtil::ExceptionText(e));
    }
}

void Manager::UpdateBundleRequest() {
    AssetBundleWorker* worker = AssetBundleWorker::mInstance();
    if (!worker) return;
    std::vector<BundleRequest*>& list = worker->bundleRequests();
    if (list.empty()) return;
    const std::int32_t budget = IsAnyLoading() ? 100 : 10;
    std::size_t i = 0;
    std::size_t n = list.size();
    for (std::int32_t s = 1;; ++s) {
        BundleRequest* r = list[i];
        if (!StepBundleRequest(*r)) {
            if (r->mAssetIsDone) {
                ++mLoadCount;
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                n = list.size();
                PostProcessBundleRequest(*r);
            } else {
                SetLoadingPriority(list.size());
                ++i;
            }
        }
        if (s >= budget || i >= n) break;
    }
}

void Manager::UpdateAssetRefRequest() {
    RefState& refs = Refs();
    std::int32_t completions = 0;
    for (std::size_t i = 0; i < refs.waiting.size();) {
        TemplateRefRequest& t = *refs.waiting[i];
        bool pending = false;
        for (auto at = static_cast<std::size_t>(t.mIndex); at < t.mRequests.size(); ++at) {
            if (!t.mRequests[at]->IsDone()) {
                t.mIndex = static_cast<std::int32_t>(at);
                pending = true;
                break;
            }
        }
        if (pending) {
            ++i;
            continue;
        }
        std::unique_ptr<TemplateRefRequest> done = std::move(refs.waiting[i]);
        refs.waiting.erase(refs.waiting.begin() + static_cast<std::ptrdiff_t>(i));
        BundleRequest& source = *done->mSource;
        source.mAssetIsDone = true;
        if (AssetBundleWorker* worker = AssetBundleWorker::mInstance()) worker->RemoveActive(*source.mAssetInfo);
        try {
            source.mAssetObj.Set(source.mAssetInfo->Commit(AssetObject(source.asset())));
        } catch (const std::exception& e) {
            FWDebugUtil::LogError("TemplateRef error : {0}", FWDebugUtil::ExceptionText(e));
        }
        // The dependencies go after the commit, which binds them synchronously.
        done->mIndex = 0;
        done->mAssetRef = nullptr;
        done->mSource = nullptr;
        done->mRequests.clear();
        refs.cache.Put(std::move(done));
        source.DisposeIfUnheld();
        ++completions;
        const std::int32_t budget = IsAnyLoading() ? 100 : (refs.waiting.size() > 20 ? 5 : 2);
        if (completions >= budget) break;
    }
}

std::size_t Manager::AssetRefRequestCount() { return Refs().waiting.size(); }

void Manager::DropAssetRefRequests() {
    RefState& refs = Refs();
    std::vector<std::unique_ptr<TemplateRefRequest>> waiting;
    waiting.swap(refs.waiting);
    for (auto& t : waiting) {
        t->mIndex = 0;
        t->mAssetRef = nullptr;
        t->mSource = nullptr;  // dropped with the worker's active requests
        t->mRequests.clear();  // releases the dependency requests
        refs.cache.Put(std::move(t));
    }
}

// --- Boost ---------------------------------------------------------------------------

RequestHandle Manager::LoadAsyncBoost(std::string_view name) {
    RequestHandle r = LoadAsync(name);
    if (!r) return r;
    auto* request = dynamic_cast<BundleRequest*>(r.get());
    if (!request || request->IsDone()) return r;
    AssetBundleWorker* worker = AssetBundleWorker::mInstance();
    if (!worker) return r;
    std::vector<BundleRequest*>& list = worker->bundleRequests();
    const auto at = !list.empty() && list.back() == request ? list.end() - 1
                                                             : std::find(list.begin(), list.end(), request);
    // Not in the list: it waits for its dependencies, which finish it.
    if (at == list.end()) return r;
    Info& info = *request->mAssetInfo;
    {
        const Scope scope(info.name, "LoadAsyncBoost: LoadSync");
        request->LoadAsset(EngineObjectOnly(LoadSync(info, typeid(engine::Object))));
    }
    // A bundle the request's own open produced is closed again, its objects staying.
    if (request->mAssetReq && request->mAssetReq->IsPending()) request->mAssetReq->Complete();
    UnloadRequestBundle(*request);
    request->mAssetIsDone = true;
    request->mIsState = State::None;
    list.erase(at);
    PostProcessBundleRequest(*request);
    return r;
}

// --- Release -------------------------------------------------------------------------

void Manager::FreeAsync() {
    mForceSync = false;
    mForceSyncCount = 0;
    DropAssetRefRequests();
    Refs().cache.Clear();
    ClearCacheValue();
    objectValueCacheFrame = 0;
    mPostUnloadUnusedAssets = false;
    mUnloadUnusedAssets.reset();
    mAssetBundlesLoaded().clear();
}

}  // namespace Plumo
