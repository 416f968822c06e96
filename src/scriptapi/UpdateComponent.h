// A component that calls a script function every frame (the GO_onUpdate property of scene
// objects).
#pragma once

#include <memory>

#include "engine/Component.h"
#include "platform/ScriptHandles.h"

namespace DovaZur {

class UpdateComponent : public engine::Component {
public:
    static constexpr const char* kTypeName = "UpdateComponent";

    // The object's UpdateComponent, added when it has none; none for no object.
    static UpdateComponent* CheckArg(engine::SceneObject* object);

    // Releases the function held before and keeps fn (none leaves none).
    void SetUpdate(std::shared_ptr<vorn::LuaFunction> fn);

    std::shared_ptr<vorn::LuaFunction> fnUpdate;
    // Called in a GUI pass; this engine has none, and nothing sets it.
    std::shared_ptr<vorn::LuaFunction> fnGUI;

protected:
    void Update() override;
    void OnDestroy() override;
};

}  // namespace DovaZur
