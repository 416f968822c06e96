// A rectangular flow area in a UI layout, measured between two corner markers once the
// layout container has stretched, and random start and end points on its top and bottom
// edges for scripts (module "BlockFlowing"). The handler made last is `main`; destroying
// any handler clears `main`, even when a later one had replaced it.
//
// Measure (DoSticker, after the container's stretch; one-shot exactly when the stretch runs
// only once): t and b are the markers' world positions in the handler's local space;
// mRawWidth = |ceil(t.x - b.x)|, mRawHeight = |ceil(t.y - b.y)| raised to even; the markers
// are then hidden. Without container or stretch the area stays 2 x 2.
//
// Template type "BlockFlowHandler", fields "bottomPosition", "topPosition", "Container"
// (object references). Main thread only.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "ui/widgets/StretchedSticker.h"
#include "platform/ScriptLua.h"

namespace engine {
class FieldTable;
}

class BlockFlowHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "BlockFlowHandler";
    static constexpr const char* libName = "BlockFlowing";

    static inline engine::Ref<BlockFlowHandler> main;

    // Registers the script module "BlockFlowing" (GetTopPosition, GetBottomPosition: x, y of
    // main's point; a program error without a live handler).
    static void Register(lua_State* state);
    static void RegisterType();
    static void RegisterFields(engine::FieldTable& table);

    // x uniform in [-k, k] (both included), k = mRawWidth / 2 toward zero; y = -mRawHeight / 2
    // (top) or +mRawHeight / 2 (bottom), in the handler's local space.
    engine::Vector2 GetTopPosition() const;
    engine::Vector2 GetBottomPosition() const;
    void DoSticker();

    engine::Ref<engine::SceneObject> bottomPosition;
    engine::Ref<engine::SceneObject> topPosition;
    engine::Ref<engine::SceneObject> Container;
    engine::Transform* mTrans = nullptr;  // this object's own
    std::int32_t mRawWidth = 2;
    std::int32_t mRawHeight = 2;
    engine::Ref<StretchedSticker> mSticker;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float RandomX() const;
    static int LuaGetTopPosition(lua_State* L);
    static int LuaGetBottomPosition(lua_State* L);
};
