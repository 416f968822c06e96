// The program-side handle of one Lua table of the main state: it holds the table by a
// registry reference (the runtime's reference base, vorn::LuaRef, releases it when the
// handle is disposed or destroyed) and reads and writes it with the typed and untyped stack
// access of LuaRgsHelper, on LuaToAddonMgr::m_L.
//
// Every operation pushes the table under a guard that sets the stack back, also when it
// fails. A handle without a reference (0, or released) fails with the program error
// "[LuaRgsTableX] null data", one whose reference holds no table with "[LuaRgsTableX] bad
// table type". Reads use raw access; a missing key reads as none, or as what the typed
// converter reads from nil (0, false, none). A nested table read as a general value is
// none; read as std::shared_ptr<LuaRgsTableX> it is a handle of its own.
//
// A none or NaN key (which Lua cannot store) given to Add or Set raises the program error
// "[LuaRgsTableX] bad key" and never reaches the table.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ScriptHandles.h"
#include "script/LuaRgsHelper.h"

// Hashing and equality of general values as table keys: by kind and value, objects by
// identity.
struct VarKeyHash {
    std::size_t operator()(const vorn::Var& v) const;
};
struct VarKeyEqual {
    bool operator()(const vorn::Var& a, const vorn::Var& b) const;
};

class LuaRgsTableX : public vorn::LuaRef {
public:
    template <class K, class V>
    using Dictionary = std::unordered_map<K, V, std::conditional_t<std::is_same_v<K, vorn::Var>, VarKeyHash, std::hash<K>>,
                                          std::conditional_t<std::is_same_v<K, vorn::Var>, VarKeyEqual, std::equal_to<K>>>;

    // The stack top before the table was pushed; Dispose (or the end of the scope) sets the
    // top of LuaToAddonMgr::m_L back to it.
    class GuardL : public LuaTopGuard {
    public:
        explicit GuardL(std::int32_t t) : LuaTopGuard(t), top(t) {}
        const std::int32_t top;
    };

    // A new empty table of the main state.
    LuaRgsTableX();
    // Takes over an existing registry reference.
    explicit LuaRgsTableX(std::int32_t reference);

    // Pushes the table on LuaToAddonMgr::m_L (nil once released).
    void Push() const;
    // Checks the handle and pushes the table; the guard sets the stack back.
    GuardL MakeGuard() const;

    std::int32_t Count() const;
    // ToDictionary<Var, Var>() when the reference is not 0, else none.
    std::optional<Dictionary<vorn::Var, vorn::Var>> View() const;

    // The indexer: reading gives GetValue(key); Set is Add<Var, Var>.
    vorn::Var operator[](const vorn::Var& key) const { return GetValue(key); }
    void Set(const vorn::Var& key, const vorn::Var& value) { Add<vorn::Var, vorn::Var>(key, value); }

    vorn::Var GetValue(const vorn::Var& key) const;
    bool TryGetValue(const vorn::Var& key, vorn::Var& value) const;
    template <class K, class T>
    T GetValue(const K& key) const {
        GuardL guard = MakeGuard();
        LuaRgsHelper::Put<K>(key);
        lua_rawget(L(), -2);
        return LuaRgsHelper::Get<T>(-1);
    }
    template <class T>
    T GetValue(const char* key) const {
        return GetValue<std::string, T>(std::string(key));
    }
    template <class K>
    bool ContainsKey(const K& key) const {
        GuardL guard = MakeGuard();
        LuaRgsHelper::Put<K>(key);
        lua_rawget(L(), -2);
        return !lua_isnil(L(), -1);
    }
    template <class K, class V>
    void Add(const K& key, const V& value) {
        GuardL guard = MakeGuard();
        LuaRgsHelper::Put<K>(key);
        CheckKey();
        LuaRgsHelper::Put<V>(value);
        lua_rawset(L(), -3);
    }

    template <class K, class V>
    Dictionary<K, V> ToDictionary() const {
        Dictionary<K, V> out;
        Traverse([&]() {
            K key = ReadKey<K>();
            out.insert_or_assign(std::move(key), LuaRgsHelper::Get<V>(-1));
        });
        return out;
    }
    template <class K, class V>
    std::vector<std::pair<K, V>> ToList() const {
        std::vector<std::pair<K, V>> out;
        out.reserve(10);
        Traverse([&]() {
            K key = ReadKey<K>();
            out.emplace_back(std::move(key), LuaRgsHelper::Get<V>(-1));
        });
        return out;
    }
    // The two enumerations, each taken whole: general pairs and pairs with text keys.
    std::vector<std::pair<vorn::Var, vorn::Var>> Pairs() const { return ToList<vorn::Var, vorn::Var>(); }
    std::vector<std::pair<std::string, vorn::Var>> TextPairs() const { return ToList<std::string, vorn::Var>(); }

    // A new table holding the items at 1, 2, 3, ...; sized for them when their count is known.
    template <class T>
    static std::shared_ptr<LuaRgsTableX> Create(const std::vector<T>& items) {
        if (items.empty()) return std::make_shared<LuaRgsTableX>();
        lua_createtable(L(), static_cast<int>(items.size()), 0);
        auto table = std::make_shared<LuaRgsTableX>(luaL_ref(L(), LUA_REGISTRYINDEX));
        table->Fill(items.begin(), items.end());
        return table;
    }
    template <class T>
    static std::shared_ptr<LuaRgsTableX> Create(std::initializer_list<T> items) {
        return Create(std::vector<T>(items));
    }
    // From a sequence of unknown length.
    template <class It>
    static std::shared_ptr<LuaRgsTableX> Create(It first, It last) {
        auto table = std::make_shared<LuaRgsTableX>();
        table->Fill(first, last);
        return table;
    }

private:
    static lua_State* L() { return LuaToAddonMgr::m_L; }
    // The key on top must be storable.
    static void CheckKey();
    // Runs visit for each pair with the value on top and the key below it.
    template <class F>
    void Traverse(F&& visit) const {
        GuardL guard = MakeGuard();
        lua_State* state = L();
        lua_pushnil(state);
        while (lua_next(state, -2) != 0) {
            visit();
            lua_pop(state, 1);
        }
    }
    // The key read from a copy of its slot, so the traversal key never changes.
    template <class K>
    static K ReadKey() {
        lua_pushvalue(L(), -2);
        K key = LuaRgsHelper::Get<K>(-1);
        lua_pop(L(), 1);
        return key;
    }
    template <class It>
    void Fill(It first, It last) {
        using T = std::remove_cv_t<std::remove_reference_t<decltype(*first)>>;
        GuardL guard = MakeGuard();
        int index = 1;
        for (; first != last; ++first, ++index) {
            LuaRgsHelper::Put<T>(*first);
            lua_rawseti(L(), -2, index);
        }
    }
};
