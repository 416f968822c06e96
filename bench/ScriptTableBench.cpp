// Script column tables against plain Lua tables of the same cells, in one run.
//
// Build: a 20,000-row text (id, three "int" columns of which one is sparse, one "string",
// one "int[]" with repeats) read by the script table reader, then built either as column
// tables (Context::LoadData) or as one plain Lua table per row (lua_createtable and
// lua_rawseti; an array cell as a table of its numbers). "build_ratio" is column / plain
// (target at most 1.5).
//
// Read: every cell of one int column through MBColumn_Push, against R[j][k] of the plain
// rows. "read_ratio" is column / plain (target at most 3).
//
// "column_kb" and "plain_kb" are the Lua memory each form holds once built.
//
// The cases alternate within every iteration; the collector runs between them, untimed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "masterdata/LuaToMBColumns.h"
#include "masterdata/LuaToMBRawTable.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/LuaToMB.h"

namespace {

constexpr int kRows = 20000;

const char* const kJson =
    R"({"fields": [{"name": "id", "type": "int"}, {"name": "a", "type": "int"}, {"name": "b", "type": "int"},
        {"name": "c", "type": "int"}, {"name": "s", "type": "string"}, {"name": "l", "type": "int[]"}], "files": []})";

const std::string& Text() {
    static const std::string text = [] {
        std::string t = "id\ta\tb\tc\ts\tl\n";
        for (int i = 0; i < kRows; ++i) {
            t += std::to_string(100000 + i) + "\t" + std::to_string(i % 100) + "\t" + std::to_string(i * 7919 % 50000) +
                 "\t" + std::to_string(i % 10 == 0 ? i : 0) + "\tname" + std::to_string(i % 50) + "\t" +
                 (i % 3 == 0 ? "1#2#3" : i % 3 == 1 ? "4#5" : std::to_string(i % 7) + "#9") + "\n";
        }
        return t;
    }();
    return text;
}

lua_State* State() {
    static lua_State* L = [] {
        lua_State* state = luaL_newstate();
        luaL_openlibs(state);
        LuaToAddonMgr::m_L = state;
        LuaToMB::Register(state);
        return state;
    }();
    return L;
}

// The column form: C, R, n on the stack.
bool BuildColumns(lua_State* L, std::vector<std::uint8_t>& copy) {
    copy.assign(Text().begin(), Text().end());
    LuaToMB::Context context(L);
    return context.LoadData(kJson, copy.data(), static_cast<int>(copy.size()));
}

// The plain form: one table per row, in a rows table on the stack.
bool BuildPlain(lua_State* L, std::vector<std::uint8_t>& copy) {
    copy.assign(Text().begin(), Text().end());
    LuaToMB::RawTable table;
    if (!table.LoadData(kJson, copy.data(), static_cast<int>(copy.size()))) return false;
    lua_createtable(L, table.mCount, 0);
    int j = 0;
    for (LuaToMB::RawLine* line = table.mHead; line; line = line->GetNext()) {
        lua_createtable(L, table.mFieldCount, 0);
        for (int i = 0; i < table.mFieldCount; ++i) {
            const LuaToMB::RawText* cell = line->GetText(i);
            if (!cell) continue;
            if (i == 4) {
                LuaToMB::PushString(L, cell->mData, cell->mSize);
            } else if (i == 5) {
                lua_createtable(L, 4, 0);
                int k = 0, start = 0;
                for (int b = 0; b <= cell->mSize; ++b) {
                    if (b < cell->mSize && cell->mData[b] != '#') continue;
                    lua_pushinteger(L, LuaToMB::ParseInt(cell->mData + start, b - start));
                    lua_rawseti(L, -2, ++k);
                    start = b + 1;
                }
            } else {
                lua_pushinteger(L, LuaToMB::ParseInt(cell->mData, cell->mSize));
            }
            lua_rawseti(L, -2, i + 1);
        }
        lua_rawseti(L, -2, ++j);
    }
    return true;
}

double Kb(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0;
}

using Clock = std::chrono::steady_clock;

void BM_ScriptTable_ColumnsVsPlain(benchmark::State& state) {
    lua_State* L = State();
    std::vector<std::uint8_t> copy;
    Clock::duration buildColumns{}, buildPlain{}, readColumns{}, readPlain{};
    double columnKb = 0, plainKb = 0;
    double sum = 0;
    for (auto _ : state) {
        const int top = lua_gettop(L);
        const double base = Kb(L);
        auto t0 = Clock::now();
        if (!BuildColumns(L, copy)) state.SkipWithError("column build failed");
        buildColumns += Clock::now() - t0;
        columnKb = Kb(L) - base;
        lua_getfield(L, top + 1, "a");
        t0 = Clock::now();
        for (int i = 0; i < kRows; ++i) {
            LuaToMB::MBColumn_Push(L, i);
            sum += lua_tonumber(L, -1);
            lua_pop(L, 1);
        }
        readColumns += Clock::now() - t0;
        lua_settop(L, top);

        const double base2 = Kb(L);
        t0 = Clock::now();
        if (!BuildPlain(L, copy)) state.SkipWithError("plain build failed");
        buildPlain += Clock::now() - t0;
        plainKb = Kb(L) - base2;
        t0 = Clock::now();
        for (int j = 1; j <= kRows; ++j) {
            lua_rawgeti(L, -1, j);
            lua_rawgeti(L, -1, 2);
            sum -= lua_tonumber(L, -1);
            lua_pop(L, 2);
        }
        readPlain += Clock::now() - t0;
        lua_settop(L, top);
    }
    benchmark::DoNotOptimize(sum);
    const auto s = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    state.counters["build_ratio"] = s(buildColumns) / s(buildPlain);
    state.counters["read_ratio"] = s(readColumns) / s(readPlain);
    state.counters["column_kb"] = columnKb;
    state.counters["plain_kb"] = plainKb;
}
BENCHMARK(BM_ScriptTable_ColumnsVsPlain)->Unit(benchmark::kMillisecond);

}  // namespace
