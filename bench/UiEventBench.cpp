// Cost of raising a UI event: M5UI2DParent::CallOnEvent delivering one event (one integer
// argument) to eight subscribed frames whose add-on's OnEvent is a C function, so that what
// is measured is the bus and not script code, against a plain loop calling
// LuaToVariables::CallOnEvent on the same eight frames (the baseline). BM_UiEvent_BusRatio
// runs both in every iteration and reports "bus_ratio" (bus / baseline), the baseline's
// nanoseconds per delivery to the eight, and the heap allocations per delivery of the bus:
// "allocs_per_delivery" (operator new, counted by the replacement below) and
// "lua_allocs_per_delivery" (growths through the script state's allocator).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "AllocationCount.h"
#include "AlternateRuns.h"
#include "StartedScript.h"
#include "foundation/log/FormatArg.h"
#include "script/LuaToAddonMgr.h"
#include "ui/root/LuaCSFrame.h"
#include "ui/root/M5UI2DParent.h"

namespace {

std::atomic<std::uint64_t> gNewCount{0};

}  // namespace

// Counts every allocation of the benchmark program.
void* operator new(std::size_t size) {
    gNewCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The pair of the new above: malloc's memory goes back to free (g++ cannot see that here).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
#pragma GCC diagnostic pop
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

std::uint64_t benchsupport::AllocationCount() { return gNewCount.load(std::memory_order_relaxed); }

namespace {

constexpr int kFrames = 8;
constexpr int kDeliveries = 100;
constexpr const char* kEvent = "ZANDOR_PUZZLE_READY";
constexpr const char* kAddon = "bench_frame";

// The subscribers' OnEvent(self, name, value): counts the calls.
int gCalls = 0;
int OnEvent(lua_State*) {
    ++gCalls;
    return 0;
}

// Counts the growths through the script state's allocator, handing every request on.
struct CountingAlloc {
    lua_Alloc inner = nullptr;
    void* innerData = nullptr;
    std::uint64_t count = 0;
    static void* Alloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
        auto* self = static_cast<CountingAlloc*>(ud);
        if (nsize > osize) ++self->count;
        return self->inner(self->innerData, ptr, osize, nsize);
    }
};

class UiEventSession : public benchsupport::StartedScript {
public:
    UiEventSession() {
        M5UI2DParent::Clear();
        LuaToAddonMgr::mAddons->Put(LuaToAddonMgr::NewAddon(kAddon, {}));
        for (int i = 0; i < kFrames; ++i) {
            engine::SceneObject* object = engine::SceneObject::Create("frame" + std::to_string(i), mRoot);
            LuaCSFrame* frame = object->AddComponent<LuaCSFrame>();
            frame->m_addon = kAddon;
            frame->Init();
            mFrames.push_back(frame);
            M5UI2DParent::BindEventAndFrame(kEvent, frame);
        }
        // The add-on's OnEvent is the C function.
        LuaToAddonMgr::AddonRef addon = LuaToAddonMgr::mAddons->Find(kAddon);
        if (addon && addon->m_Ref_Module >= 0) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, addon->m_Ref_Module);
            lua_pushcfunction(L, &OnEvent);
            lua_setfield(L, -2, "OnEvent");
            lua_pop(L, 1);
        }
        lua_gc(L, LUA_GCSTOP, 0);  // the collector's own steps are not the bus's doing
        mAlloc.inner = lua_getallocf(L, &mAlloc.innerData);
        lua_setallocf(L, &CountingAlloc::Alloc, &mAlloc);
    }
    ~UiEventSession() {
        lua_setallocf(L, mAlloc.inner, mAlloc.innerData);
        lua_gc(L, LUA_GCRESTART, 0);
        M5UI2DParent::Clear();
    }

    bool Bus() { return Check([] { M5UI2DParent::CallOnEvent(kEvent, kArgs); }); }
    bool Loop() {
        return Check([this] {
            for (LuaCSFrame* frame : mFrames) frame->CallOnEventArgs(kEvent, kArgs);
        });
    }

    std::uint64_t luaAllocs() const { return mAlloc.count; }

private:
    template <class F>
    bool Check(F deliver) {
        const int before = gCalls;
        const int top = lua_gettop(L);
        for (int i = 0; i < kDeliveries; ++i) deliver();
        return gCalls - before == kFrames * kDeliveries && lua_gettop(L) == top;
    }

    static inline const FormatArg kArgs[] = {FormatArg(700)};
    std::vector<LuaCSFrame*> mFrames;
    CountingAlloc mAlloc;
};

void BM_UiEvent_BusRatio(benchmark::State& state) {
    if (gNewCount.load() == 0) {
        state.SkipWithError("the allocation counter is not in use");
        return;
    }
    UiEventSession session;
    if (!session.Bus() || !session.Loop()) {  // warm-up: buffers grown, strings interned
        state.SkipWithError("the subscribers were not all called");
        return;
    }
    std::uint64_t newCount = 0;
    std::uint64_t luaCount = 0;
    std::uint64_t deliveries = 0;
    auto t = benchsupport::Alternate(state, {[&] { return session.Loop(); },
                                             [&] {
                                                 const std::uint64_t n = gNewCount.load();
                                                 const std::uint64_t l = session.luaAllocs();
                                                 const bool ok = session.Bus();
                                                 newCount += gNewCount.load() - n;
                                                 luaCount += session.luaAllocs() - l;
                                                 deliveries += kDeliveries;
                                                 return ok;
                                             }});
    state.counters["bus_ratio"] = t[1] / t[0];
    state.counters["baseline_ns"] = benchsupport::PerOperationNs(state, t[0], kDeliveries);
    state.counters["allocs_per_delivery"] = deliveries ? static_cast<double>(newCount) / deliveries : 0.0;
    state.counters["lua_allocs_per_delivery"] = deliveries ? static_cast<double>(luaCount) / deliveries : 0.0;
}
BENCHMARK(BM_UiEvent_BusRatio);

}  // namespace
