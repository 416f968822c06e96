// Tarvel.MB over script column tables: how columns are packed (width, sparse, index width,
// defaults, shared arrays, groups, errors), the module's functions and metatables, and the
// checks that keep a forged or foreign userdata from being read as a block or a row.
#include <cstring>
#include <string>

#include "TarvelFixture.h"
#include "fuzz/ScriptTableFuzz.h"
#include "foundation/NativeMemory.h"
#include "masterdata/LuaToMBColumns.h"
#include "masterdata/LuaToMBModule.h"
#include "masterdata/MBLoadAssistor.h"
#include "platform/ScriptState.h"

namespace {

using scriptapitest::TarvelFixture;

class LuaToMBTest : public TarvelFixture {
protected:
    void TearDown() override {
        LuaToMB::mContext.reset();
        TarvelFixture::TearDown();
    }

    // A descriptor of fields "name:type" (a name "a/1" is field a with index 1, a leading
    // "-" marks it ignored), as JSON.
    static std::string Json(const std::vector<std::string>& fields, int ignoreTitle = 1) {
        std::string json = "{\"fields\": [";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string f = fields[i];
            const bool ignore = f[0] == '-';
            if (ignore) f = f.substr(1);
            const std::size_t colon = f.find(':');
            std::string name = f.substr(0, colon);
            int index = 0;
            if (const std::size_t slash = name.find('/'); slash != std::string::npos) {
                index = std::stoi(name.substr(slash + 1));
                name = name.substr(0, slash);
            }
            json += (i ? ", " : "") + std::string("{\"name\": \"") + name + "\", \"type\": \"" + f.substr(colon + 1) +
                    "\", \"index\": " + std::to_string(index) + (ignore ? ", \"ignore\": true" : "") + "}";
        }
        return json + "], \"files\": [], \"ignoreTitle\": " + std::to_string(ignoreTitle) + "}";
    }

    // LoadData of the text (a title row first) into the globals C, R and N; "" or the error.
    std::string Build(const std::vector<std::string>& fields, const std::string& rows) {
        lua_pushstring(L, Json(fields).c_str());
        lua_setglobal(L, "JSON");
        lua_pushlstring(L, ("title\n" + rows).data(), rows.size() + 6);
        lua_setglobal(L, "TEXT");
        return Run("C, R, N = Tarvel.MB.LoadData(JSON, TEXT) if C then C.__index = Tarvel.MB.Index end");
    }

    // The header of the block C[field]: "index value count", or the Lua type of the column.
    std::string Header(const std::string& field) {
        lua_getglobal(L, "C");
        lua_getfield(L, -1, field.c_str());
        std::string text = luaL_typename(L, -1);
        if (lua_type(L, -1) == LUA_TUSERDATA) {
            const auto* c = static_cast<const LuaToMB::MBColumn*>(lua_touserdata(L, -1));
            text = std::to_string(c->index) + " " + std::to_string(c->value) + " " + std::to_string(c->count);
        }
        lua_pop(L, 2);
        return text;
    }

    // n rows of an "int" column: value v at the rows listed, 0 elsewhere.
    static std::string IntRows(int n, const std::vector<std::pair<int, int>>& values) {
        std::vector<int> cells(static_cast<std::size_t>(n), 0);
        for (const auto& [row, v] : values) cells[static_cast<std::size_t>(row)] = v;
        std::string text;
        for (int v : cells) text += std::to_string(v) + "\n";
        return text;
    }
};

TEST_F(LuaToMBTest, IntColumnsTakeTheSmallestWidthAndGoSparseBelowAQuarter) {
    struct Case {
        int rows;
        std::vector<std::pair<int, int>> values;
        std::string header;  // index width code, value code, count
    };
    std::vector<std::pair<int, int>> valued24, valued25;
    for (int i = 0; i < 24; ++i) valued24.push_back({i * 4, 1});
    valued25 = valued24;
    valued25.push_back({99, 1});
    const Case cases[] = {
        {100, valued24, "1 1 24"},  // 4 x 24 < 100: sparse
        {100, valued25, "0 1 100"},
        {4, {{0, 127}, {1, -128}, {2, 1}, {3, 1}}, "0 1 4"},
        {4, {{0, 128}, {1, 1}, {2, 1}, {3, 1}}, "0 2 4"},
        {4, {{0, -129}, {1, 1}, {2, 1}, {3, 1}}, "0 2 4"},
        {4, {{0, 32768}, {1, 1}, {2, 1}, {3, 1}}, "0 3 4"},
        {4, {{0, -32769}, {1, 1}, {2, 1}, {3, 1}}, "0 3 4"},
        {300, {{255, 9}}, "1 1 1"},  // last valued row 255: 8-bit row numbers
        {300, {{256, 9}}, "2 1 1"},
        {65537, {{65536, 9}}, "3 1 1"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Build({"v:int"}, IntRows(c.rows, c.values)), "");
        EXPECT_EQ(Header("v"), c.header) << c.rows << " rows";
        // Every row reads back its value.
        for (const auto& [row, v] : c.values)
            EXPECT_EQ(Eval("Tarvel.MB.GetCell(" + std::to_string(row) + ", C.v)"), std::to_string(v));
        EXPECT_EQ(Eval("R[" + std::to_string(c.rows) + "].v"), c.values.back().first == c.rows - 1
                                                                     ? std::to_string(c.values.back().second)
                                                                     : "0");
    }
}

TEST_F(LuaToMBTest, SparseDefaultsSharedArraysAndTheTitleOnlyTable) {
    std::string rows;
    for (int i = 0; i < 8; ++i) rows += std::to_string(i + 1) + (i == 5 ? "\t7\tseven\t1#2" : "\t0\t\t") + "\n";
    ASSERT_EQ(Build({"id:int", "v:int", "s:string", "l:int[]"}, rows), "");
    EXPECT_EQ(Header("v"), "1 1 1");
    EXPECT_EQ(Header("s"), "1 7 1");
    EXPECT_EQ(Header("l"), "1 8 1");
    EXPECT_EQ(Eval("R[6].v .. ' ' .. R[6].s .. ' ' .. tostring(R[6].l)"), "7 seven MBArray#2#1,2");
    EXPECT_EQ(Eval("R[1].v"), "0");
    EXPECT_EQ(Eval("R[1].s == ''"), "true");
    EXPECT_EQ(Eval("R[1].l == R[2].l and #R[1].l"), "0");

    // 1#2#3 in two tables of one context is one value; a 250-element array reads in order.
    std::string big;
    for (int i = 1; i <= 250; ++i) big += (i > 1 ? "#" : "") + std::to_string(i);
    AddFile("mb/json/ta.json", R"({"fields": [{"name": "l", "type": "int[]"}], "files": ["ta"]})");
    AddFile("mb/ta.txt", "l\n1#2#3\n" + big + "\n1#2#3\n");
    AddFile("mb/json/tb.json", R"({"fields": [{"name": "x", "type": "int"}, {"name": "l", "type": "int[]"}], "files": ["tb"]})");
    AddFile("mb/tb.txt", "x\tl\n1\t1#2#3\n");
    ASSERT_EQ(Run("A = {Tarvel.MB.Load('mb/json/ta')} B = {Tarvel.MB.Load('mb/json/tb')}"), "");
    EXPECT_EQ(Eval("Tarvel.MB.GetCell(0, A[1].l) == Tarvel.MB.GetCell(2, A[1].l) and "
                   "Tarvel.MB.GetCell(0, A[1].l) == Tarvel.MB.GetCell(0, B[1].l)"),
              "true");
    EXPECT_EQ(Eval("(function() local a, s = Tarvel.MB.GetCell(1, A[1].l), 0 for i = 0, #a - 1 do "
                   "if a[i] ~= i + 1 then return i end s = s + 1 end return s end)()"),
              "250");
    EXPECT_EQ(LuaToMB::mContext->arrayInfoInt.hit, 4);
    EXPECT_EQ(LuaToMB::mContext->arrayInfoInt.count, 2);
    // After Clear a new context builds the arrays anew.
    ASSERT_EQ(Run("Tarvel.MB.Clear() B2 = {Tarvel.MB.Load('mb/json/tb')}"), "");
    EXPECT_EQ(Eval("Tarvel.MB.GetCell(0, B2[1].l) ~= Tarvel.MB.GetCell(0, B[1].l)"), "true");

    // A text of its title only: every column, no rows.
    ASSERT_EQ(Build({"id:int", "f:float", "s:string", "l:string[]"}, ""), "");
    EXPECT_EQ(Header("id"), "0 1 0");
    EXPECT_EQ(Header("f"), "0 4 0");
    EXPECT_EQ(Eval("type(C.s) .. #C.s .. type(C.l) .. #R .. N"), "table0table00");
}

TEST_F(LuaToMBTest, FieldsIgnoredGroupedAndRefused) {
    ASSERT_EQ(Build({"id:int", "-skip:int", "a/1:int", "a/2:float", "b/1:string"}, "1\t5\t10\t2.5\tx\n2\t6\t20\t0\ty\n"), "");
    EXPECT_EQ(Eval("C[2] .. tostring(C.skip) .. tostring(R[1].skip)"), "0nilnil");
    EXPECT_EQ(Eval("Tarvel.MB.Index(R[2], 1)"), "2");
    // The member lists follow the fields: a (fields 3, 4), then b (field 5).
    lua_getglobal(L, "C");
    lua_rawgeti(L, -1, 6);
    ASSERT_EQ(lua_objlen(L, -1), sizeof(LuaToMB::MBColumn) + 8);
    const auto* list = static_cast<const std::uint8_t*>(lua_touserdata(L, -1));
    std::int32_t members[2];
    std::memcpy(members, list + sizeof(LuaToMB::MBColumn), sizeof members);
    EXPECT_EQ(members[0], 3);
    EXPECT_EQ(members[1], 4);
    lua_pop(L, 2);
    EXPECT_EQ(Eval("tostring(R[1].a) .. ' ' .. R[1].a[1] .. ' ' .. #R[2].a .. ' ' .. tostring(R[2].b)"),
              "MBArrayMulti:2:10,2.5 2.5 2 MBArrayMulti:1:y");
    EXPECT_EQ(Eval("(function() local t = {} for k, v in Tarvel.MB.ArrayMulti.__pairs(R[2].a) do "
                   "t[#t + 1] = k .. '=' .. v end return table.concat(t, ' ') end)()"),
              "0=20 1=0");
    EXPECT_EQ(ErrorOf("return R[1].a[2]"), "bad QuickArray index 2");

    testsupport::LogCapture log;
    const int top = lua_gettop(L);
    const auto chunks = Plumo::NativeMemory::GetInfo(Plumo::NativeMemoryType::ChunkHeap);
    ASSERT_EQ(Build({"a/1:int", "a/3:int"}, "1\t2\n"), "");
    EXPECT_TRUE(log.Contains("bad field index : a.index=3"));
    EXPECT_TRUE(log.Contains("failed build table : json="));
    EXPECT_EQ(Eval("C"), "nil");
    ASSERT_EQ(Build({"id:int", "v:long"}, "1\t2\n"), "");
    EXPECT_TRUE(log.Contains("bad field type : v.type=long"));
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(Plumo::NativeMemory::GetInfo(Plumo::NativeMemoryType::ChunkHeap), chunks);
}

TEST_F(LuaToMBTest, IdColumnLookupsLengthAndPairs) {
    ASSERT_EQ(Build({"id:int", "v:int"}, "3\t30\n7\t70\n9\t90\n"), "");
    EXPECT_EQ(Eval("C.id[7] == R[2]"), "true");
    EXPECT_EQ(Eval("tostring(C.id[8]) .. tostring(C.id[0]) .. tostring(C.id[-1])"), "nilnilnil");
    EXPECT_EQ(Eval("#C.id .. ' ' .. tostring(C.id)"), "3 IdColumn");
    EXPECT_EQ(Eval("(function() local t = {} for id, row in Tarvel.MB.IdColumn.__ipairs(C.id) do "
                   "t[#t + 1] = id .. '=' .. row.v end return table.concat(t, ' ') end)()"),
              "3=30 7=70 9=90");
    // A sparse id column cannot serve lookups.
    ASSERT_EQ(Build({"id:int"}, IntRows(8, {{7, 5}})), "");
    EXPECT_EQ(ErrorOf("return C.id[5]"), "bad MBColumn format");
}

TEST_F(LuaToMBTest, ArraysPositionsLengthPairsAndText) {
    ASSERT_EQ(Build({"id:int", "l:int[]", "f:float[]", "s:string[]"},
                    "1\t5#6\t0.5#2\ta#b\\nc\n2\t1#2#3#4#5#6#7#8#9#10#11#12\t\t\n"), "");
    EXPECT_EQ(Eval("R[1].l[0] .. R[1].l[1] .. #R[1].l"), "562");
    EXPECT_EQ(ErrorOf("return R[1].l[2]"), "bad QuickArray index 2");
    EXPECT_EQ(Eval("R[1].l.x"), "5");  // a key that is no number reads as position 0
    EXPECT_EQ(Eval("(function() local t = {} for k, v in Tarvel.MB.Array.__pairs(R[1].l) do "
                   "t[#t + 1] = k .. '=' .. v end return table.concat(t, ' ') end)()"),
              "0=5 1=6");
    EXPECT_EQ(Eval("R[1].l"), "MBArray#2#5,6");
    EXPECT_EQ(Eval("R[2].l"), "MBArray#12#1,2,3,4,5,6,7,8,9,10, ...");
    EXPECT_EQ(Eval("R[1].f"), "MBArray#2#0.5,2");
    EXPECT_EQ(Eval("R[1].s[2]"), "b\nc");
    EXPECT_EQ(Eval("#R[2].f"), "0");
    EXPECT_EQ(ErrorOf("return R[2].f[0]"), "bad QuickArray index 0");
    EXPECT_EQ(ErrorOf("return Tarvel.MB.Array.__index({}, 0)"), "bad MBArray self pointer");
    EXPECT_EQ(ErrorOf("return Tarvel.MB.Array.__index(R[1], 0)"), "bad MBArray metatable pointer");
    EXPECT_EQ(ErrorOf("return Tarvel.MB.ArrayMulti.__len(R[1].l)"), "bad MBArrayMulti metatable pointer");
}

TEST_F(LuaToMBTest, IndexGetCellAndCopyLine) {
    ASSERT_EQ(Build({"id:int", "v:int", "s:string"}, "1\t10\tone\n2\t20\ttwo\n"), "");
    EXPECT_EQ(ErrorOf("return Tarvel.MB.Index({}, 'v')"), "bad MBLuaLine self pointer");
    EXPECT_EQ(ErrorOf("return Tarvel.MB.Index(C.id, 'v')"), "bad MBLuaLine size");
    EXPECT_EQ(ErrorOf("local r = R[1] debug.setmetatable(r, nil) return Tarvel.MB.Index(r, 'v')"),
              "bad MBLuaLine metatable");
    ASSERT_EQ(Build({"id:int", "v:int", "s:string"}, "1\t10\tone\n2\t20\ttwo\n"), "");
    EXPECT_EQ(Eval("Tarvel.MB.GetCell(0, C.v) .. ' ' .. Tarvel.MB.GetCell(5, C.v) .. ' ' .. Tarvel.MB.GetCell(1, C.s)"),
              "10 0 two");
    EXPECT_EQ(Eval("select('#', Tarvel.MB.GetCell(0, 10001))"), "0");
    // Entries of the scripts: a function under 10001 is the value, under 11001 it is called.
    ASSERT_EQ(Run("C[10001] = function() return 'f' end C[11001] = function(r) return r.v * 2 end "
                  "C.twice = 11001 C.fn = 10001"),
              "");
    EXPECT_EQ(Eval("R[2].twice .. ' ' .. type(R[1].fn) .. ' ' .. Tarvel.MB.GetCell(0, C, 10001)()"), "40 function f");
    ASSERT_EQ(Run("local a, b = R[1], R[2] Tarvel.MB.CopyLine(a, b) V = a.v .. a.s"), "");
    EXPECT_EQ(Eval("V"), "20two");
}

TEST_F(LuaToMBTest, LoadLogsAMissingDescriptorAndLoadCheckFollowsTheStartUpLoad) {
    testsupport::LogCapture log;
    EXPECT_EQ(Eval("select('#', Tarvel.MB.Load('mb/json/nothere'))"), "0");
    EXPECT_TRUE(log.Contains("LuaToMB.RawTable failed LoadJson : mb/json/nothere\n"));
    EXPECT_EQ(Eval("select('#', Tarvel.MB.LoadData(3))"), "0");
    // A text that is neither string nor number: no rows.
    EXPECT_EQ(Eval("select(3, Tarvel.MB.LoadData('{\"fields\": [{\"name\": \"id\", \"type\": \"int\"}]}', {}))"), "0");

    EXPECT_EQ(Eval("Tarvel.MB.LoadCheck()"), "true");
    Plumo::MBLoadAssistor running;
    Plumo::MBLoadAssistor::mInstance = &running;
    EXPECT_EQ(Eval("Tarvel.MB.LoadCheck()"), "false");
    EXPECT_TRUE(running.mIsWaiting);
    Plumo::MBLoadAssistor::mInstance = nullptr;
    EXPECT_EQ(Eval("Tarvel.MB.LoadCheck()"), "true");
}

// A userdata that claims more than it holds, or an 8-byte value that is no row.
int PushForged(lua_State* L) {
    const int kind = static_cast<int>(lua_tointeger(L, 1));
    if (kind == 0) {  // a full Int4 block header claiming 1000 values, without them
        auto* c = static_cast<LuaToMB::MBColumn*>(lua_newuserdata(L, sizeof(LuaToMB::MBColumn)));
        *c = {0, 3, 1000};
    } else if (kind == 1) {  // a 4-byte userdata
        lua_newuserdata(L, 4);
    } else if (kind == 2) {  // a block with 16-bit row index claiming 9 rows in 12 bytes
        auto* c = static_cast<LuaToMB::MBColumn*>(lua_newuserdata(L, sizeof(LuaToMB::MBColumn) + 4));
        *c = {2, 3, 9};
    } else {  // 8 bytes {-1, 0} under a program-object metatable
        auto* line = static_cast<LuaToMB::MBLuaLine*>(lua_newuserdata(L, sizeof(LuaToMB::MBLuaLine)));
        *line = {-1, 0};
        lua_newtable(L);
        vorn::ScriptState::PushTagKey(L);
        lua_pushnumber(L, 1);
        lua_rawset(L, -3);
        lua_setmetatable(L, -2);
    }
    return 1;
}

TEST_F(LuaToMBTest, ForgedBlocksAndForeignUserdataAreRefused) {
    SetGlobalFunction("Forged", &PushForged);
    EXPECT_EQ(ErrorOf("return Tarvel.MB.GetCell(5, Forged(0))"), "bad MBColumn size");
    EXPECT_EQ(ErrorOf("return Tarvel.MB.GetCell(0, Forged(1))"), "bad MBColumn size");
    EXPECT_EQ(ErrorOf("return Tarvel.MB.GetCell(0, Forged(2))"), "bad MBColumn size");
    EXPECT_EQ(ErrorOf("return Tarvel.MB.IdColumn.__index(Forged(0), 1)"), "bad MBColumn size");
    ASSERT_EQ(Build({"id:int", "v:int"}, "1\t10\n2\t20\n"), "");
    // A row read as a column is no block: no value.
    EXPECT_EQ(Eval("select('#', Tarvel.MB.GetCell(0, R[1]))"), "0");
    EXPECT_EQ(ErrorOf("return Tarvel.MB.Index(Forged(3), 'v')"), "bad MBLuaLine self pointer");
    ASSERT_EQ(Run("O = Forged(3) Tarvel.MB.CopyLine(O, R[2]) Tarvel.MB.CopyLine(R[1], O)"), "");
    EXPECT_EQ(Eval("R[1].v"), "10");
    // A multi-array whose member list the script dropped from C is refused, not read.
    ASSERT_EQ(Build({"a/1:int", "a/2:int"}, "1\t2\n"), "");
    ASSERT_EQ(Run("M = R[1].a C[3] = nil collectgarbage('collect')"), "");
    EXPECT_EQ(ErrorOf("return M[0]"), "bad MBColumn pointer");
}

// The fuzz harness's one input over a few seeds, so that it runs with every build.
TEST_F(LuaToMBTest, TheFuzzHarnessReadsEveryCellOfItsSeeds) {
    using namespace std::string_literals;
    std::string many = "\x02";
    for (int i = 0; i < 400; ++i) many += std::to_string(i % 3 ? 0 : 70000 + i) + "\n";
    const std::string seeds[] = {
        "\x00id\tf\ts\tli\tlf\tls\n1\t1.5\tx\\n\t1#2#3\t0.5#\ta#b\n2\t0x10\t\t#5\t\t\n"s,
        "\x01" "3\t9\t4\tfour\t5#6\n7\t\t\t\t\n\"9\"\t\t1\t\"q\"\"\t1##3"s,
        "\x01" "1\t2\t3\t4\t5\t6\t7\t8\0tail"s,
        "\x00\xEF\xBB\xBFid\r\n-1\t-2147483649\t\t99999999999#-1\r"s,
        many,
    };
    const int top = lua_gettop(L);
    for (const std::string& seed : seeds)
        fuzz::ScriptTableFuzzOne(L, reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
    EXPECT_EQ(lua_gettop(L), top);
}

}  // namespace
