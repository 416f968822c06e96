// The game's string functions called from Lua, against the language's own in one run:
//
// - string.merge("{0}-{1}-{2}", "alpha", 7, "gamma") against string.format("%s-%s-%s")
//   of the same values (the same text); "merge_ratio" is merge / format (target at most
//   1.5);
// - string.pack("HiI", 258, -2, 7) against string.char of the same ten bytes;
//   "pack_ratio" is pack / char (target at most 1.5).
//
// Each case is one Lua loop of 10,000 calls; the cases alternate within every iteration.
// "merge_pages" and "merge_bytes" are the change of the StringMerge native-memory counter
// over all the loops: 0 and 0 when no call leaves a page behind.
#include <benchmark/benchmark.h>

#include <string>

#include "AlternateRuns.h"
#include "StartedScript.h"
#include "foundation/NativeMemory.h"
#include "scriptapi/ScriptApi.h"

namespace {

constexpr int kCalls = 10000;

const char* const kLoops = R"(
local n = ...
local merge, format, pack, char = string.merge, string.format, string.pack, string.char
loops = {
    merge = function()
        local s
        for i = 1, n do s = merge("{0}-{1}-{2}", "alpha", 7, "gamma") end
        return s
    end,
    format = function()
        local s
        for i = 1, n do s = format("%s-%s-%s", "alpha", 7, "gamma") end
        return s
    end,
    pack = function()
        local s
        for i = 1, n do s = pack("HiI", 258, -2, 7) end
        return s
    end,
    char = function()
        local s
        for i = 1, n do s = char(2, 1, 254, 255, 255, 255, 7, 0, 0, 0) end
        return s
    end,
}
)";

class Session : public benchsupport::StartedScript {
public:
    Session() : StartedScript(&ScriptApi::Install) {
        luaL_loadstring(L, kLoops);
        lua_pushinteger(L, kCalls);
        ok = lua_pcall(L, 1, 0, 0) == 0;
    }
    // Runs one loop; its last text.
    std::string Loop(const char* name) {
        lua_getglobal(L, "loops");
        lua_getfield(L, -1, name);
        std::string text;
        if (lua_pcall(L, 0, 1, 0) == 0 && lua_isstring(L, -1)) text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }
    bool ok = false;
};

void BM_StringFunctions_AgainstTheLanguage(benchmark::State& state) {
    Session session;
    if (!session.ok || session.Loop("merge") != session.Loop("format") ||
        session.Loop("pack") != session.Loop("char")) {
        state.SkipWithError("the loops do not build the same texts");
        return;
    }
    using Plumo::NativeMemory;
    const NativeMemory::Info before = NativeMemory::GetInfo(Plumo::NativeMemoryType::StringMerge);
    const auto run = [&session](const char* name) { return [&session, name] { return !session.Loop(name).empty(); }; };
    const std::vector<double> seconds =
            benchsupport::Alternate(state, {run("merge"), run("format"), run("pack"), run("char")});
    const NativeMemory::Info after = NativeMemory::GetInfo(Plumo::NativeMemoryType::StringMerge);
    state.counters["merge_ratio"] = seconds[0] / seconds[1];
    state.counters["pack_ratio"] = seconds[2] / seconds[3];
    state.counters["merge_ns"] = benchsupport::PerOperationNs(state, seconds[0], kCalls);
    state.counters["pack_ns"] = benchsupport::PerOperationNs(state, seconds[2], kCalls);
    state.counters["merge_pages"] = after.count - before.count;
    state.counters["merge_bytes"] = after.size - before.size;
}
BENCHMARK(BM_StringFunctions_AgainstTheLanguage)->Unit(benchmark::kMillisecond);

}  // namespace
