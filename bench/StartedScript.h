// A started script runtime for a benchmark: an engine runtime with a root object and the
// script runtime started in Develop mode on it; closed again when the object goes. An
// install function, when given, runs before the start (to install script libraries).
#pragma once

#include <optional>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "script/LuaToAddonMgr.h"

namespace benchsupport {

class StartedScript {
public:
    explicit StartedScript(void (*install)() = nullptr) {
        LuaToAddonMgr::Reset();
        if (install) install();
        mRoot = engine::SceneObject::Create("root");
        engine::SceneObject* root = mRoot;
        LuaToAddonMgr::SetRootSource([root]() -> std::optional<LuaToAddonMgr::RootFacts> {
            return LuaToAddonMgr::RootFacts{root, 1, 0};
        });
        LuaToAddonMgr::Init();
        L = LuaToAddonMgr::m_L;
    }
    ~StartedScript() { LuaToAddonMgr::Reset(); }
    StartedScript(const StartedScript&) = delete;
    StartedScript& operator=(const StartedScript&) = delete;

protected:
    engine::Runtime mRuntime;
    engine::SceneObject* mRoot = nullptr;
    lua_State* L = nullptr;
};

}  // namespace benchsupport
