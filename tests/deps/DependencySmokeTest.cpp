// Proves that each third-party library links into the game library and
// behaves the way the rest of the code relies on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <lua.hpp>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// lua-cjson's header declares its openers without C linkage; LuaSocket's
// header drags in its private compat header. Declare the three ourselves.
extern "C" {
// Exercises Lua with its cjson and socket modules, zlib, curl and the JSON library in small
// self-contained tests. The Lua tests share a fixture that opens a fresh state, makes the modules
// available to require and registers two C functions that fail on purpose. Run executes a chunk
// and leaves its results on the stack, where the tests read them by index before the next Run
// clears them. Two globals record whether C++ destructors ran and whether code after an error was
// reached.
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_socket_core(lua_State* L);
}

namespace {

using ::testing::HasSubstr;

// Globals because plain Lua C functions have no access to the fixture; a test resets them before
// counting.
int gGuardsReleased = 0;
bool gRanPastError = false;

// Counts its destruction: proves a Lua error unwound this C++ frame.
struct ReleaseGuard {
    ReleaseGuard() = default;
    // Without copies, each guard adds exactly one to the count.
    ReleaseGuard(const ReleaseGuard&) = delete;
    ReleaseGuard& operator=(const ReleaseGuard&) = delete;
    ~ReleaseGuard() { ++gGuardsReleased; }
};

// Raises a Lua error directly while a guard is alive.
int RaiseWithGuard(lua_State* L) {
    ReleaseGuard guard;
    luaL_error(L, "guarded failure %d", 7);
    // Reached only if luaL_error returned, which it must never do.
    gRanPastError = true;
    return 0;
}

// Calls back into a script function (which fails) while a guard is alive.
int CallBackWithGuard(lua_State* L) {
    ReleaseGuard guard;
    // A wrong argument raises a Lua error here too, with the guard already alive.
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_pushvalue(L, 1);
    // Unprotected, so the script's error passes through this frame to the pcall further out.
    lua_call(L, 0, 0);
    gRanPastError = true;
    return 0;
}

class LuaDependencyTest : public ::testing::Test {
protected:
    void SetUp() override {
        mL = luaL_newstate();
        ASSERT_NE(mL, nullptr);
        // Must come before Preload, which needs the package table that this creates.
        luaL_openlibs(mL);
        Preload("cjson", luaopen_cjson);
        Preload("cjson.safe", luaopen_cjson_safe);
        Preload("socket.core", luaopen_socket_core);
        lua_register(mL, "raise_with_guard", RaiseWithGuard);
        lua_register(mL, "call_back_with_guard", CallBackWithGuard);
        gGuardsReleased = 0;
        gRanPastError = false;
    }

    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when there may be no state to
        // close.
        if (mL != nullptr) {
            lua_close(mL);
        }
    }

    // Puts the opener in package.preload, where require looks first, so the module is opened only
    // at its first require. The final pop removes package and preload, leaving the stack as it
    // was.
    void Preload(const char* name, lua_CFunction opener) {
        lua_getglobal(mL, "package");
        lua_getfield(mL, -1, "preload");
        lua_pushcfunction(mL, opener);
        lua_setfield(mL, -2, name);
        lua_pop(mL, 2);
    }

    // Runs a chunk; leaves its results on an emptied stack, throws on error.
    int Run(const char* code) {
        lua_settop(mL, 0);
        // A chunk that fails to load is never called; either way the error value is on top of the
        // stack.
        if (luaL_loadstring(mL, code) != 0 || lua_pcall(mL, 0, LUA_MULTRET, 0) != 0) {
            // An error value can be a table or nil, which has no text. The message is copied
            // before the stack is cleared, because the pointer belongs to Lua.
            std::string message = lua_isstring(mL, -1) ? lua_tostring(mL, -1) : "(no message)";
            lua_settop(mL, 0);
            throw std::runtime_error("Lua: " + message);
        }
        return lua_gettop(mL);
    }

    std::string StringAt(int index) {
        // The explicit length keeps text with embedded zero bytes whole.
        size_t length = 0;
        const char* text = lua_tolstring(mL, index, &length);
        return text != nullptr ? std::string(text, length) : std::string("(not a string)");
    }

    lua_State* mL = nullptr;
};

TEST_F(LuaDependencyTest, RequireFindsStandardAndPreloadedModules) {
    // A failed assert inside the chunk comes out of Run as an exception and fails the test.
    const int results = Run(R"lua(
        local cjson = require("cjson")
        local safe = require("cjson.safe")
        local socket = require("socket.core")
        assert(require("cjson") == cjson, "modules are cached")
        assert(string.format("%03d", 7) == "007" and math.floor(2.5) == 2
               and table.concat({"a", "b"}, ",") == "a,b" and os.time() > 0)

        local decoded = cjson.decode('{"list":[1,2,{"flag":true}],"name":"tarvel"}')
        assert(decoded.list[3].flag == true and decoded.name == "tarvel")
        assert(safe.decode("[10]")[1] == 10)

        local tcp = assert(socket.tcp())
        tcp:close()
        return cjson.encode({1, 2, 3}), type(socket.gettime()), socket._VERSION
    )lua");
    ASSERT_EQ(results, 3);
    EXPECT_EQ(StringAt(1), "[1,2,3]");
    EXPECT_EQ(StringAt(2), "number");
    EXPECT_THAT(StringAt(3), HasSubstr("LuaSocket"));
}

// The Lua library is the C++ build: an error unwinds C++ frames as an
// exception, so destructors run and the code after the error never does.
TEST_F(LuaDependencyTest, ErrorUnwindsCppFramesAndRunsDestructors) {
    struct Case {
        const char* name;
        const char* script;
        const char* message;
        // In the nested case three guards go: one in the caught raise, one in the second raise,
        // and the one in the callback function that the second error passes through.
        int guardsReleased;
    };
    const Case cases[] = {
        {"luaL_error in a C function", "return pcall(raise_with_guard)", "guarded failure 7", 1},
        {"script error below a C function",
         "return pcall(call_back_with_guard, function() error('from the script', 0) end)",
         "from the script", 1},
        {"nested protected calls",
         "return pcall(call_back_with_guard, function()"
         "  local ok = pcall(raise_with_guard); assert(not ok); raise_with_guard() end)",
         "guarded failure 7", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gGuardsReleased = 0;
        gRanPastError = false;
        // pcall gives back false and the message, hence two results.
        ASSERT_EQ(Run(c.script), 2);
        EXPECT_FALSE(lua_toboolean(mL, 1));
        // A substring, because luaL_error puts the script position in front when a Lua function
        // made the call, as in the nested case.
        EXPECT_THAT(StringAt(2), HasSubstr(c.message));
        EXPECT_EQ(gGuardsReleased, c.guardsReleased);
        EXPECT_FALSE(gRanPastError);
    }

    // The same through a protected call made from C++.
    gGuardsReleased = 0;
    lua_settop(mL, 0);
    lua_pushcfunction(mL, RaiseWithGuard);
    EXPECT_EQ(lua_pcall(mL, 0, 0, 0), LUA_ERRRUN);
    // Matches exactly: called straight from C++, there is no script position to add.
    EXPECT_EQ(StringAt(-1), "guarded failure 7");
    EXPECT_EQ(gGuardsReleased, 1);
    EXPECT_FALSE(gRanPastError);

    // The state stays usable afterwards.
    ASSERT_EQ(Run("return 1 + 1"), 1);
    EXPECT_EQ(lua_tointeger(mL, 1), 2);
}

TEST_F(LuaDependencyTest, BadJsonIsAnErrorForCjsonAndNilForCjsonSafe) {
    // The last of the five results decodes valid text after both failures, showing that the
    // decoder still works.
    ASSERT_EQ(Run(R"lua(
        local cjson = require("cjson")
        local safe = require("cjson.safe")
        local ok, err = pcall(cjson.decode, '{"open": [1, 2')
        local value, safeErr = safe.decode("{not json}")
        return ok, err, value, safeErr, cjson.decode('{"after":1}').after
    )lua"), 5);
    EXPECT_FALSE(lua_toboolean(mL, 1));
    EXPECT_THAT(StringAt(2), HasSubstr("Expected"));
    EXPECT_TRUE(lua_isnil(mL, 3));
    EXPECT_THAT(StringAt(4), HasSubstr("Expected object key string"));
    EXPECT_EQ(lua_tointeger(mL, 5), 1);
}

TEST(ZlibDependencyTest, CompressRoundTripAndCorruptInputRejected) {
    std::string original;
    // About 1800 bytes repeating every seven entries, so it packs easily below a quarter.
    for (int i = 0; i < 200; ++i) {
        original += "bubble " + std::to_string(i % 7) + ";";
    }
    // Goes in as the buffer's worst-case size and comes out of compress2 as the real packed
    // length.
    uLongf packedSize = compressBound(original.size());
    std::vector<Bytef> packed(packedSize);
    ASSERT_EQ(compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(original.data()),
                        original.size(), Z_BEST_COMPRESSION),
              Z_OK);
    EXPECT_LT(packedSize, original.size() / 4);

    std::string restored(original.size(), '\0');
    uLongf restoredSize = restored.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(restored.data()), &restoredSize, packed.data(), packedSize),
              Z_OK);
    EXPECT_EQ(restoredSize, original.size());
    EXPECT_EQ(restored, original);

    // Uses the real length, not the buffer's, so the damage hits the packed data; it must break
    // either the decoding or the checksum.
    packed[packedSize / 2] ^= 0x5a;
    packed[packedSize / 2 + 1] ^= 0xa5;
    // An in-out value: uncompress reads it as the room available and overwrites it.
    restoredSize = restored.size();
    EXPECT_NE(uncompress(reinterpret_cast<Bytef*>(restored.data()), &restoredSize, packed.data(), packedSize),
              Z_OK);
}

TEST(CurlDependencyTest, EasyHandleTakesOptionsWithoutNetwork) {
    ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
    {
        // The inner scope frees the handle before curl_global_cleanup runs.
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
        ASSERT_NE(handle, nullptr);
        // Options are only stored; nothing here performs a transfer.
        EXPECT_EQ(curl_easy_setopt(handle.get(), CURLOPT_URL, "http://127.0.0.1:9/never-fetched"), CURLE_OK);
        EXPECT_EQ(curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT_MS, 1000L), CURLE_OK);
        EXPECT_EQ(curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L), CURLE_OK);

        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        ASSERT_NE(info, nullptr);
        bool hasHttp = false;
        // The protocol list ends with a null pointer.
        for (const char* const* protocol = info->protocols; *protocol != nullptr; ++protocol) {
            hasHttp = hasHttp || std::string(*protocol) == "http";
        }
        EXPECT_TRUE(hasHttp);
    }
    curl_global_cleanup();
}

TEST(JsonDependencyTest, ParsesAndReportsErrorsAsStdExceptions) {
    const auto document = nlohmann::json::parse(R"({"level": 12, "colors": ["red", "blue"], "boss": {"hp": 3.5}})");
    EXPECT_EQ(document.at("level").get<int>(), 12);
    EXPECT_EQ(document.at("colors").size(), 2u);
    EXPECT_EQ(document.at("colors")[1].get<std::string>(), "blue");
    EXPECT_DOUBLE_EQ(document.at("boss").at("hp").get<double>(), 3.5);

    EXPECT_THROW(nlohmann::json::parse(R"({"level": )"), nlohmann::json::parse_error);
    try {
        const auto truncated = nlohmann::json::parse("[1, 2");
        // Reached only if the parser accepted the unclosed array.
        ADD_FAILURE() << "parse accepted truncated input: " << truncated.dump();
    } catch (const std::exception& error) {
        EXPECT_THAT(error.what(), HasSubstr("parse error"));
    }
    // accept reports bad input as false instead of throwing.
    EXPECT_FALSE(nlohmann::json::accept("{oops}"));
}

}  // namespace
