#include "assets/RoutineTool.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/shell/GameAppBase.h"
#include "assets/AssetBundleManager.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

constexpr std::uint32_t kLongUnloadWaitMs = 5000;

// The position of a wait kind in engine::Yield.
template <class T, std::size_t I = 0>
constexpr std::size_t IndexOf() {
    if constexpr (std::is_same_v<std::variant_alternative_t<I, engine::Yield>, T>)
        return I;
    else
        return IndexOf<T, I + 1>();
}

// One run of BoostRoutine: the routine stepped now and its suspended parents.
class BoostStack {
public:
    explicit BoostStack(engine::Routine& fn)
        // The outer routine lives in the runner's frame: a handle that owns nothing.
        : mCurrent(std::shared_ptr<engine::Routine>(), &fn) {}

    // Steps the routines until one yields a wait (left in its Yielded()) or the outer one
    // has finished (false). A child starts at once; a parent goes on as soon as its child
    // ends.
    bool Advance() {
        for (;;) {
            if (!mCurrent->Step()) {
                if (mParents.empty()) return false;
                mCurrent = std::move(mParents.back());
                mParents.pop_back();
                continue;
            }
            if (auto* child = std::get_if<std::shared_ptr<engine::Routine>>(&mCurrent->Yielded())) {
                std::shared_ptr<engine::Routine> next = std::move(*child);
                mCurrent->Yielded() = engine::Yield();
                if (!next) continue;  // no routine at all: the parent goes on
                if (mParents.capacity() == 0) mParents.reserve(10);
                mParents.push_back(std::move(mCurrent));
                mCurrent = std::move(next);
                continue;
            }
            return true;
        }
    }
    // The wait the routine stepped now is waiting on.
    engine::Yield& Waiting() { return mCurrent->Yielded(); }

private:
    std::shared_ptr<engine::Routine> mCurrent;
    std::vector<std::shared_ptr<engine::Routine>> mParents;
};

}  // namespace

RoutineTool::WaitMap& RoutineTool::waitForSecondsMap() {
    static WaitMap map = [] {
        WaitMap m;
        m.reserve(10);
        return m;
    }();
    return map;
}

const engine::WaitForSeconds& RoutineTool::GetWaitForSeconds(float secs) {
    if (std::isnan(secs)) return waitForSeconds_0_05;
    WaitMap& map = waitForSecondsMap();
    if (auto it = map.find(secs); it != map.end()) return it->second;
    if (secs < 0.05f) return waitForSeconds_0_05;
    return map.emplace(secs, engine::WaitForSeconds{secs}).first->second;
}

engine::Routine RoutineTool::BoostRoutine(std::string name, engine::Routine fn) {
    BoostStack stack(fn);
    for (;;) {
        bool running = false;
        try {
            running = stack.Advance();
        } catch (const std::exception& e) {
            FWDebugUtil::LogError("BoostRoutine {0} Error : {1}", name, FWDebugUtil::ExceptionText(e));
            co_return;
        }
        if (!running) co_return;
        // The wait goes on to the engine by its own type: a plain copy for the common ones.
        engine::Yield& wait = stack.Waiting();
        switch (wait.index()) {
            case IndexOf<engine::WaitForNextFrame>(): co_await engine::WaitForNextFrame{}; break;
            case IndexOf<engine::WaitForEndOfFrame>(): co_await engine::WaitForEndOfFrame{}; break;
            case IndexOf<engine::WaitForFixedStep>(): co_await engine::WaitForFixedStep{}; break;
            case IndexOf<engine::WaitForSeconds>(): co_await std::get<engine::WaitForSeconds>(wait); break;
            case IndexOf<engine::WaitForSecondsRealtime>():
                co_await std::get<engine::WaitForSecondsRealtime>(wait);
                break;
            default: co_await std::move(wait); break;  // its next step clears it anyway
        }
    }
}

engine::Routine RoutineTool::SafeRoutine(std::string name, engine::Routine fn) {
    engine::Yield last;
    for (;;) {
        try {
            if (!fn.Step()) co_return;
            last = fn.TakeYielded();
        } catch (const std::exception& e) {
            FWDebugUtil::LogError("SafeRoutine {0} Error : {1}", name, FWDebugUtil::ExceptionText(e));
            co_return;
        }
        // A routine yielded here runs as a nested routine of the engine.
        co_await std::move(last);
    }
}

engine::Routine RoutineTool::WaitForUnloadUnusedAssets() {
    if (!Plumo::AssetBundleManager::UnloadUnusedAssetsPosted()) co_return;
    FWDebugUtil::LogNote("[RoutineTool]Waiting for UnloadUnusedAssets");
    // Unsigned differences stay right across a wrap of the tick count.
    auto tick = static_cast<std::uint32_t>(GameAppBase::GetTickCount());
    co_await waitForEndOfFrame;
    for (;;) {
        const auto now = static_cast<std::uint32_t>(GameAppBase::GetTickCount());
        if (now - tick > kLongUnloadWaitMs) {
            tick = now;
            FWDebugUtil::LogNote("[RoutineTool]Still waiting for UnloadUnusedAssets, active requests: {0}",
                                 Plumo::AssetBundleManager::RequestCount());
        }
        if (!Plumo::AssetBundleManager::UnloadUnusedAssetsPosted()) co_return;
        co_await waitForEndOfFrame;
    }
}

void RoutineTool::UpdateRoutine(engine::Routine& fn) {
    if (!fn.Valid()) return;
    bool running = false;
    try {
        running = fn.Step();
    } catch (...) {
        fn = engine::Routine();
        throw;
    }
    if (!running) fn = engine::Routine();
}
