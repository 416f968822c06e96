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
// its root through SetRootSource; until the asset loaders exist, runtime script files are
// read by a seam (SetAssetReader) that reads from the content directory.
//
// Main thread only. m_L is the current state: the main state, or the Lua thread that is
// inside a program function while it runs (the single native entry switches it).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ScriptLua.h"
#include "platform/ScriptState.h"
#include "platform/ScriptType.h"
#include "platform/ScriptVar.h"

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

    // An asset read for the runtime: (asset path, extension) -> the file and its origin.
    using AssetReader = std::function<std::optional<vorn::ScriptFile>(const std::string& path, const std::string& ext)>;

    // One add-on of the add-on table.
    struct AddonStruct {
        enum class State { None = 0, Loaded = 1, Failed = 2 };
        std::string m_Name;
        std::vector<std::string> m_Files;
        std::int32_t m_Ref_Module = LUA_NOREF;
        std::int32_t m_Errc = 0;
        std::int32_t m_Index = 0;
        State m_LoadState = State::None;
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

    // The object bridge: how program objects are pushed for scripts and read back. (The
    // push kinds chosen per type and the count of weak pushes come with the object bridge
    // proper; until then every engine object is pushed weakly and everything else plainly.)
    class Weak {
    public:
        // Engine objects get a fresh handle and userdata per push (a destroyed one pushes
        // nil); other objects go through the runtime's ordinary push. None pushes nil.
        static void Push(const vorn::Var& object);
        // The program object of the userdata at idx of the current state; none for a value
        // that is not a program object, and for a destroyed engine object (its handle is
        // released). This is the object table's "raw object of a stack position" that the
        // stack reads use.
        static vorn::Var GetObject(int idx);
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
    static inline std::unique_ptr<std::unordered_map<std::string, AddonStruct>> mAddons;

    static void Init();
    static bool InitStep_basic();
    // The add-on part (manifests, the script driver, the core add-on "lua_core") comes with
    // the add-on modules; until then this only marks the add-ons as loaded.
    static void LoadCoreModule();
    static void InjectLibForLua();
    static const std::array<Registration, 35>& Registrations();

    // The runtime's file loader: a module path to the bytes of "lua/vorn/<path>.bytes".
    static std::optional<vorn::ScriptFile> ReadLuaFile(const std::string& name);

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

    // Seams (see the top of this file). An empty function removes the source or puts the
    // content-directory reader back.
    static void SetRootSource(std::function<std::optional<RootFacts>()> source);
    static void SetAssetReader(AssetReader reader);

    // Closes the state and puts every field back to its value at static set-up, for tests
    // and the program's own shutdown.
    static void Reset();

private:
    static inline bool _isUnload = false;
    static inline bool _isInit = false;
    static inline std::unordered_map<std::string, const vorn::Type*> mDummyTypes = MakeTypes();
    static inline std::function<std::optional<RootFacts>()> mRootSource;
    static inline std::int32_t mStartTickCount = 0;
    static inline AssetReader mAssetReader;
};
