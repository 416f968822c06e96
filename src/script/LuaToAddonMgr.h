// Owner of the one embedded Lua state and of everything that hangs off it: the start of
// the script runtime, the state record that the binding layer works on, the registration of
// the thirty-five script modules and classes, the runtime's script file loader, the
// indexer of program arrays, the table of type names scripts may use, and unload.
//
// Init (start-up load step 2) does nothing without a root or in Browse mode; otherwise it
// makes the state, starts the runtime ("vorn start"), makes the interned references, sets
// the array indexer and runs the registrations in their order; a second Init only reloads
// the core module after an Unload. The state itself is not closed during a run (Reset, for
// tests and the program's own shutdown, does).
//
// Until the application shell's root component exists, the program tells the runtime about
// its root through SetRootSource. Runtime script files are read through the asset loaders
// (a loose replacement file of the res directory winning); they carry their origin, so a
// precompiled chunk loads only from the built-in application package.
//
// The add-on part (LuaToAddonMgrAddon.cpp): the add-on table, loading add-ons into their
// module tables, and the program's calls into add-on functions (LuaToAddonMgrCall.cpp).
//
// Main thread only. m_L is the current state: the main state, or the Lua thread that is
// inside a program function while it runs (the single native entry switches it).
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/AssetOrigin.h"
#include "foundation/StringMap.h"
#include "platform/ScriptLua.h"
#include "platform/ScriptState.h"
#include "platform/ScriptType.h"
#include "platform/ScriptVar.h"
#include "script/LuaTopGuard.h"

namespace engine {
class SceneObject;
}

class LuaToAddonMgr {
public:
    // What the runtime's start needs of the root component.
    struct RootFacts {
        engine::SceneObject* root = nullptr;  // the root component's scene object
        std::int32_t gamePlay = 1;            // start mode: Browse 0, Develop 1, Updater 2
        std::int32_t startTickCount = 0;      // the platform tick count at the program's start
    };
    static constexpr std::int32_t kBrowse = 0;

    // Local calendar time on the engine's wall clock (the virtual clock in headless runs).
    using DateTime = std::chrono::local_time<std::chrono::milliseconds>;
    // The earliest date: "never".
    static constexpr DateTime kEarliest = DateTime::min();

    // One add-on of the add-on table. Entries are shared and never move: whoever holds one
    // (the binding component of scene objects, the reloader) keeps it valid after Unload or
    // a new table.
    struct AddonStruct {
        enum class State { None = 0, Loaded = 1, Failed = 2 };
        std::string m_Name;
        std::vector<std::string> m_Files;
        std::int32_t m_Ref_Module = LUA_NOREF;
        std::int32_t m_Errc = 0;
        std::int32_t m_Index = 0;
        // Local time at which the last load of its files began.
        DateTime m_Time = kEarliest;
        State m_LoadState = State::None;

        // Calls the add-on's function named by the interned-text reference func with the
        // arguments (CallCheck, then CallFunction with no results).
        void Call(std::int32_t func, const std::vector<vorn::Var>& args) const;
    };
    using AddonRef = std::shared_ptr<AddonStruct>;

    // The add-on table: entries in insertion order, found by name. Putting an entry under a
    // name that is already there replaces the entry in its place.
    class AddonTable {
    public:
        AddonTable() = default;
        explicit AddonTable(std::size_t capacity);
        // The entry of a name; none when absent.
        AddonRef Find(std::string_view name) const;
        // Stores the entry under its name (replacing, in place).
        void Put(AddonRef entry);
        // Stores the entry only when its name is not there yet; true when stored.
        bool Add(AddonRef entry);
        std::size_t size() const { return mOrder.size(); }
        bool empty() const { return mOrder.empty(); }
        std::vector<AddonRef>::const_iterator begin() const { return mOrder.begin(); }
        std::vector<AddonRef>::const_iterator end() const { return mOrder.end(); }

    private:
        std::vector<AddonRef> mOrder;
        StringMap<std::size_t> mIndex;
    };

    // One of the thirty-five registrations: the names it makes in scripts, whether they are
    // modules or classes, and the registering function (none while the owning subsystem
    // does not exist yet: its names are then registered as empty tables).
    struct Registration {
        enum class Kind { Module, Class };
        std::int32_t number;
        std::array<const char*, 4> names;
        Kind kind;
        const char* owner;
        void (*Register)(lua_State* state);
    };

    // The object bridge: how program objects are pushed for scripts and read back. Each
    // program type gets a push kind once, when an object of it is first pushed: the kind of
    // its nearest registered base type (made for it with New), else the plain kind.
    // - plain: the runtime's ordinary push (one handle per object, reused while its userdata
    //   lives; vectors, arrays, handles and the like in their runtime forms);
    // - weak: engine objects, a fresh handle and userdata per push, counted in weakPush; a
    //   destroyed engine object, or a value that is no engine object, pushes nil;
    // - cached: one handle and userdata per object with the metatable of the registered type,
    //   shared by its derived types.
    // A transform value is held through its scene object: its type takes the kind of the
    // engine base type. Records hold registry references of their state; Reset drops them.
    class Weak {
    public:
        class TypeRecord {
        public:
            TypeRecord(const vorn::Type* t, std::int32_t m) : classType(t), meta(m) {}
            virtual ~TypeRecord() = default;
            virtual void Put(const vorn::Var& obj) = 0;
            virtual std::shared_ptr<TypeRecord> New(const vorn::Type* t) = 0;
            const vorn::Type* classType;
            std::int32_t meta = LUA_NOREF;
        };
        class TypeRecord_Object final : public TypeRecord {
        public:
            using TypeRecord::TypeRecord;
            void Put(const vorn::Var& obj) override;
            std::shared_ptr<TypeRecord> New(const vorn::Type* t) override;
        };
        class TypeRecord_Weak final : public TypeRecord {
        public:
            using TypeRecord::TypeRecord;
            void Put(const vorn::Var& obj) override;
            std::shared_ptr<TypeRecord> New(const vorn::Type* t) override;
            void PutWeak(const vorn::Var& obj);
            // Weak pushes since the script driver's last completed collector cycle.
            static inline std::int32_t weakPush = 0;
        };
        class TypeRecord_MetaObject final : public TypeRecord {
        public:
            using TypeRecord::TypeRecord;
            void Put(const vorn::Var& obj) override;
            std::shared_ptr<TypeRecord> New(const vorn::Type* t) override;
        };

        // Pushes o for scripts; nil for none.
        static void Push(const vorn::Var& o);
        // The program object of the userdata at idx of the current state; none for a value
        // that is not a program object, and none (with its handle released) for a destroyed
        // engine object. This is the object table's "raw object of a stack position".
        static vorn::Var GetObject(int idx);
        static TypeRecord& GetTypeRecord(const vorn::Var& o);
        static TypeRecord& GetTypeRecord(const vorn::Type* t);
        // Registers kind R for type t (replacing), and through New for the derived types not
        // met yet.
        template <class R>
        static R& AddTypeRecord(const vorn::Type* t) {
            auto record = CreateTypeRecord<R>(t);
            R& ref = *record;
            mDictTypeRecords()[t] = std::move(record);
            return ref;
        }
        template <class R>
        static std::shared_ptr<R> CreateTypeRecord(const vorn::Type* t) {
            return std::make_shared<R>(t, GetMetatable(t));
        }
        // A new registry reference to t's metatable, made when missing.
        static std::int32_t GetMetatable(const vorn::Type* t);
        // The cached push with the metatable of metaRef.
        static void PushMetaObject(const vorn::Var& o, std::int32_t metaRef);
        // A userdata held by the caller's registry reference: pushed from it, or made (fresh
        // handle, the metatable of meta or of o's record) and kept in it.
        static void RefObject_Push(const vorn::Var& obj, std::int32_t& luaRef);
        static void RefObject_Push(const vorn::Var& obj, std::int32_t& luaRef, std::int32_t meta);
        // Releases the reference and the handle of its userdata; nothing once the
        // application is quitting.
        static void RefObject_Unref(std::int32_t& luaRef);
        // Gives t a copy of s's metatable, unless t has one; logs "failed get type : {0}"
        // without a source.
        static void CopyMetatable(const vorn::Type* t, const vorn::Type* s);
        template <class T>
        static bool IsCast(const vorn::Type* t) {
            return vorn::Type::Of<T>()->IsAssignableFrom(t);
        }

        static std::unordered_map<const vorn::Type*, std::shared_ptr<TypeRecord>>& mDictTypeRecords();
    };

    // The state record.
    static inline std::unique_ptr<vorn::ScriptManager> mScriptMgr;
    static inline vorn::ScriptState* mBaseState = nullptr;
    static inline lua_State* m_L = nullptr;
    static inline std::int32_t m_ref_G_metatable = LUA_NOREF;
    static inline vorn::ObjectTable* mTranslator = nullptr;
    static inline std::int32_t mRefAddonIndex = 0;
    static inline std::function<void(lua_State*, const std::string&)> AddonLoadedCallback;
    static inline std::int32_t m_ref_sceneObject = LUA_NOREF;
    static inline std::int32_t m_ref_Component = LUA_NOREF;
    static inline std::int32_t m_ref_OnLoad = LUA_NOREF;
    static inline std::int32_t m_ref_OnEvent = LUA_NOREF;
    static inline std::int32_t m_ref_OnDestroy = LUA_NOREF;
    static inline std::int32_t m_ref___tostring = LUA_NOREF;
    static inline std::int32_t m_ref_tostring = LUA_NOREF;
    static inline std::int32_t m_ref_OnScrollChanged = LUA_NOREF;
    static inline std::int32_t m_ref_OnScrollNearest = LUA_NOREF;
    static inline std::int32_t m_ref_OnData = LUA_NOREF;
    // Every reference made by GetRefGlobal and GetRefString; none after DestroyRefIndex.
    static inline std::optional<std::vector<std::int32_t>> m_ref_ad;
    static inline std::unique_ptr<AddonTable> mAddons;

    static void Init();
    static bool InitStep_basic();
    // The add-ons' start (also the reload after Unload): reads the manifests into a new
    // add-on table, adds the script driver to the root's scene object, runs the installed
    // reloader start and loads the core add-on "lua_core" ("failed load lua_core" when it
    // yields none).
    static void LoadCoreModule();
    static void InjectLibForLua();
    static const std::array<Registration, 35>& Registrations();

    // The runtime's file loader: a module path to the bytes of "lua/vorn/<path>.bytes"
    // (ABLoadBytes) and whether they come from the built-in application package.
    static std::optional<vorn::ScriptFile> ReadLuaFile(const std::string& name);

    // ---- add-ons (LuaToAddonMgrAddon.cpp) ----
    // A new entry of the add-on table: no module table yet, state None.
    static AddonRef NewAddon(std::string name, std::vector<std::string> files);
    // The add-on of a name, loaded on first use (the dotted name walked raw from _G on L,
    // the files run on m_L); none for a name not in the table or a Failed add-on.
    static AddonRef GetModule(lua_State* L, std::string_view name);
    // Runs the add-on's files, in order, into its module table (each file's environment);
    // a file that is missing, does not compile or raises is logged and the next one runs.
    // The add-on is Loaded afterwards, and AddonLoadedCallback hears of it.
    static void LoadModuleScript(AddonStruct& m);
    // Loads asset file + e (ABLoadRaw, with its origin) as a chunk on top of m_L, named
    // file without its first 8 characters + e; false (logged) when missing or bad.
    static bool LoadRawFile(const std::string& file, const std::string& e);
    // Loads a buffer as a chunk named file on top of m_L, a leading UTF-8 byte-order mark
    // skipped when len > 2; false (logged) on failure. Only a buffer from the built-in
    // application package may hold a precompiled chunk; a buffer of unknown origin is
    // taken as coming from outside it.
    static bool LoadBuffer(const char* data, std::size_t len, const std::string& file,
                           Plumo::AssetOrigin origin = Plumo::AssetOrigin::UpdateDirectory);
    // The chunk name of an add-on file: the path without "lua/src/" (its first 8
    // characters) + e; a path shorter than 8 characters keeps its whole text.
    static std::string ChunkName(const std::string& file, const std::string& e);

    // ---- calls into add-ons (LuaToAddonMgrCall.cpp); all false without a state ----
    // The core form, with a table and a key on top of m_L: the key's value read raw; a
    // function takes the table's place behind the traceback function (true), anything
    // else pops both (false).
    static bool CallCheck();
    // The function of add-on m named by the interned-text reference ref_name; silent.
    static bool CallCheck(const AddonRef& m, std::int32_t ref_name);
    // The function of that name; "Call check : bad function {0} in module {1}" when missing.
    static bool CallCheck(const AddonRef& m, std::string_view name);
    // The add-on of that name through GetModule ("Call check : failed get module {0}"),
    // then as above.
    static bool CallCheck(std::string_view mod, std::string_view name);
    // The same lookup in the shared add-on metatable.
    static bool CallCheckGlobal(std::int32_t ref_name);
    // Pushes each argument with the runtime's untyped push; how many.
    static std::int32_t ReadyCall(const std::vector<vorn::Var>& args);
    // ReadyCall, then CallFunction(count, ret).
    static bool CallFunction(const std::vector<vorn::Var>& args, std::int32_t ret);
    // CallCheck(mod, fn), then CallFunction(args, 0).
    static void Call(std::string_view mod, std::string_view fn, const std::vector<vorn::Var>& args = {});
    // Calls the add-on's function named by ref_name with the table held by ref_self.
    static void CallModuleFunction(const AddonRef& m, std::int32_t ref_self, std::int32_t ref_name);

    static std::int32_t GetRefGlobal();
    static std::int32_t GetRefString(std::string_view text);

    // The indexer of program arrays (the "__index" of the array metatable).
    static int IndexArray(lua_State* state);

    // Milliseconds since the application started, in wrapping 32-bit arithmetic.
    static std::int32_t GetTickCount();

    static bool IsUnload() { return _isUnload; }
    static bool IsInit() { return _isInit; }

    // The type names scripts may use.
    static const vorn::Type* GetType(std::string_view name);
    static void AddType(const vorn::Type* type);
    static std::string GetTypeName(const vorn::Type* type);
    static std::unordered_map<std::string, const vorn::Type*> MakeTypes();

    static void Unload();
    static void DestroyRefIndex();

    // Through the object bridge.
    static void PushObject(const vorn::Var& object);
    static void PushObject(engine::SceneObject* object);

    // Seam (see the top of this file). An empty function removes the source.
    static void SetRootSource(std::function<std::optional<RootFacts>()> source);
    // The layers above install what they own: the registering function of a registration
    // (by its number, 1-35; none puts back the built-in one) and the add-on reloader's
    // start, run by LoadCoreModule once the add-on table is made.
    static void SetRegister(std::int32_t number, void (*Register)(lua_State* state));
    static void SetLoadAddonInit(std::function<void()> init);
    // Told of every run of an add-on's files (first load and re-runs), just before the
    // first file runs: the reloader notes there which versions of the replacement files
    // are being run. An empty function removes it.
    static void SetLoadScriptHook(std::function<void(const AddonStruct&)> hook);

    // Panic handler of the state: logs "Lua panic: <message>" before Lua ends the process.
    static int Panic(lua_State* state);

    // ---- program calls into scripts ----
    // A saved stack height of m_L; Dispose (or the end of the scope) sets it back.
    class GuardStack : public LuaTopGuard {
    public:
        explicit GuardStack(std::int32_t index) : LuaTopGuard(index), m_index(index) {}
        const std::int32_t m_index;
    };
    static GuardStack MakeGuard();
    // The protected call of what is prepared on m_L (the traceback function, the function,
    // arg arguments). A script error is logged "failed call lua function : {0}", a failure
    // that is no Lua error "failed call lua function with exception : {0}\ntraceback :\n{1}";
    // either sets the stack back below the traceback function and gives false. On success
    // the ret results stay on top (with ret 0 the stack ends below the traceback function).
    static bool CallFunction(std::int32_t arg, std::int32_t ret);
    // The script levels of m_L (native ones neither written nor counted), at most 9 lines of
    // "    {0}({1}) : {2} {3} {4}" (source, line, name, how it was named, kind); the source
    // of the first frame written, or none.
    static std::optional<std::string> MakeTraceback(std::string& sb);
    static std::string GetTraceback();

    // Closes the state and puts every field back to its value at static set-up, for tests
    // and the program's own shutdown.
    static void Reset();

private:
    static inline bool _isUnload = false;
    static inline bool _isInit = false;
    static inline std::unordered_map<std::string, const vorn::Type*> mDummyTypes = MakeTypes();
    static inline std::function<std::optional<RootFacts>()> mRootSource;
    static inline std::int32_t mStartTickCount = 0;
    static inline std::array<void (*)(lua_State*), 35> mRegisterOverrides{};
    static inline std::function<void()> mLoadAddonInit;
    static inline std::function<void(const AddonStruct&)> mLoadScriptHook;
};
