/*
 * Measures a rectangle between two marker objects and hands scripts random points on its top and
 * bottom edges. Waking makes the handler `main` and subscribes to the container's stretch; the
 * stretch then runs DoSticker, which fills in the width and height that the point getters read.
 * The script functions reach the handler through `main`, so one must be live at the time of the
 * call.
 */
#include "ui/widgets/BlockFlowHandler.h"

#include <stdexcept>
#include <string>

#include "engine/FieldTable.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "foundation/GCOptimize.h"
#include "script/LuaRgsHelper.h"
#include "ui/widgets/StretchedSticker.h"

namespace {

// Throws rather than returning null, so the script functions can use the result directly;
// `function` only serves the message.
BlockFlowHandler& LiveMain(const char* function) {
    BlockFlowHandler* handler = BlockFlowHandler::main.Get();
    if (!handler) throw std::runtime_error(std::string(BlockFlowHandler::libName) + "." + function + " : no live BlockFlowHandler");
    return *handler;
}

// The returned 2 tells Lua how many of the pushed values are results, so the script receives x,
// then y.
int PushPoint(lua_State* L, engine::Vector2 p) {
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    return 2;
}

engine::Ref<StretchedSticker> StickerOf(engine::SceneObject* container) {
    return engine::Ref<StretchedSticker>(container ? GCOptimize::X_GetComponent<StretchedSticker>(container) : nullptr);
}

}  // namespace

void BlockFlowHandler::Register(lua_State* /*state*/) {
    LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM(libName);
    LuaRgsHelper::FunctionX("GetTopPosition", &LuaGetTopPosition);
    LuaRgsHelper::FunctionX("GetBottomPosition", &LuaGetBottomPosition);
}

void BlockFlowHandler::RegisterType() { engine::FieldTable::RegisterComponent<BlockFlowHandler>(kTypeName); }

void BlockFlowHandler::RegisterFields(engine::FieldTable& table) {
    table.Add("bottomPosition", &BlockFlowHandler::bottomPosition);
    table.Add("topPosition", &BlockFlowHandler::topPosition);
    table.Add("Container", &BlockFlowHandler::Container);
}

int BlockFlowHandler::LuaGetTopPosition(lua_State* L) { return PushPoint(L, LiveMain("GetTopPosition").GetTopPosition()); }

int BlockFlowHandler::LuaGetBottomPosition(lua_State* L) {
    return PushPoint(L, LiveMain("GetBottomPosition").GetBottomPosition());
}

void BlockFlowHandler::Awake() {
    main = engine::Ref<BlockFlowHandler>(this);
    mTrans = &transform();
    mSticker = engine::Ref<StretchedSticker>(
        StretchedSticker::FollowAfter(Container.Get(), *this, [this] { DoSticker(); }, false));
}

void BlockFlowHandler::OnDestroy() { main = engine::Ref<BlockFlowHandler>(); }

float BlockFlowHandler::RandomX() const {
    // The integer division comes before the cast, so k is whole: width 5 gives k = 2 and a range
    // of -2 to 2.
    const float k = static_cast<float>(mRawWidth / 2);
    return engine::Random::Range(-k, k);
}

engine::Vector2 BlockFlowHandler::GetTopPosition() const {
    return {RandomX(), -static_cast<float>(mRawHeight) * 0.5f};
}

engine::Vector2 BlockFlowHandler::GetBottomPosition() const {
    return {RandomX(), static_cast<float>(mRawHeight) * 0.5f};
}

void BlockFlowHandler::DoSticker() {
    // A second chance to find the sticker when Awake got none.
    if (!mSticker) mSticker = StickerOf(Container.Get());
    // Leaving here keeps the previous size and does not hide the markers.
    if (!Container || !mSticker || !topPosition || !bottomPosition) return;
    engine::Transform& own = transform();
    // Both points are brought into the same local space before subtracting, so differently placed
    // marker parents do not distort the size.
    engine::Vector3 t = own.InverseTransformPoint(topPosition->transform().position());
    engine::Vector3 b = own.InverseTransformPoint(bottomPosition->transform().position());
    mRawWidth = StretchedSticker::Span(t.x - b.x);
    mRawHeight = StretchedSticker::EvenSpan(t.y - b.y);
    topPosition->SetActive(false);
    bottomPosition->SetActive(false);
}
