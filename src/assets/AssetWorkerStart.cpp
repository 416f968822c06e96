/*
 * Starts the asset worker, posts two first requests and reports each result through a callback.
 * Run hands the handles it got to a routine on the worker, which polls them once a frame and ends
 * when the last one is done.
 */
#include "assets/AssetWorkerStart.h"

#include <utility>

#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleWorker.h"
#include "assets/RawAsset.h"
#include "assets/Request.h"

namespace Plumo {

namespace {

std::string Describe(const Request& request) {
    const AssetObject data = request.data();
    if (const auto& raw = data.raw()) return "raw asset of " + std::to_string(raw->byteCount()) + " bytes";
    if (engine::Object* object = data.object()) return object->TypeName();
    return "nothing";
}

// The parameters are taken by value because the routine outlives Run: it owns the handles and the
// callback until the list is empty.
engine::Routine WatchRequests(std::vector<std::pair<std::string, RequestHandle>> requests,
                              std::function<void(const std::string&)> note) {
    while (!requests.empty()) {
        // Erasing gives the next position, so the iterator is advanced by hand only past an
        // unfinished request.
        for (auto it = requests.begin(); it != requests.end();) {
            if (!it->second.IsDone()) {
                ++it;
                continue;
            }
            note("request " + it->first + " done: " + Describe(*it->second));
            it = requests.erase(it);  // released
        }
        if (!requests.empty()) co_await engine::WaitForNextFrame{};
    }
}

}  // namespace

void AssetWorkerStart::Run(std::function<void(const std::string&)> note) {
    AssetBundleWorker::Init();
    AssetBundleWorker::EnableWork2(true);
    AssetBundleWorker* worker = AssetBundleWorker::mInstance();
    if (!worker) return;
    std::vector<std::pair<std::string, RequestHandle>> requests;
    for (const char* name : {kDataRequestName, kBundleRequestName}) {
        RequestHandle request = AssetBundleManager::LoadAsync(name);
        if (!request) {
            note(std::string("request ") + name + " not posted");
            continue;
        }
        requests.emplace_back(name, std::move(request));
    }
    // The moves come after the loop, which still needs note for names that were not posted.
    worker->StartRoutine(WatchRequests(std::move(requests), std::move(note)), "AssetWorkerStart");
}

}  // namespace Plumo
