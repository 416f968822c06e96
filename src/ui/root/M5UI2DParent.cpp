#include "ui/root/M5UI2DParent.h"

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/UiRoot.h"
#include "ui/root/LuaCSFrame.h"

// Stand-in bodies; the frame registry fills them.

M5UI2DParent::FrameMap& M5UI2DParent::childsCSFrame() {
    static FrameMap frames;
    return frames;
}

std::int64_t M5UI2DParent::FadeOutLowToHighComparer::Compare(const LuaCSFrame& a, const LuaCSFrame& b) {
    return static_cast<std::int64_t>(a.GetFadeTime()) - b.GetFadeTime();
}

bool M5UI2DParent::FadeOutLowToHighComparer::operator()(const engine::Ref<LuaCSFrame>& a,
                                                        const engine::Ref<LuaCSFrame>& b) const {
    return Compare(*a, *b) < 0;
}

LuaCSFrame* M5UI2DParent::GetOrCreateFrame(const std::string& name, const engine::Template* tpl,
                                           engine::SceneObject* parent) {
    if (auto it = childsCSFrame().find(name); it != childsCSFrame().end()) return it->second.Get();
    engine::SceneObject* copy = AddChild(parent ? parent : ParentCanvas.Get(), tpl);
    if (!copy) return nullptr;
    copy->SetName(name);
    LuaCSFrame* frame = copy->GetComponent<LuaCSFrame>();
    if (!frame) return nullptr;
    frame->BeCreate = true;
    frame->BringToBack();
    childsCSFrame()[name] = frame;
    return frame;
}

LuaCSFrame* M5UI2DParent::GetLuaCSFrame(std::string_view name) {
    auto it = childsCSFrame().find(name);
    return it == childsCSFrame().end() ? nullptr : it->second.Get();
}

void M5UI2DParent::DestroyCSFrame(std::string_view) {}

void M5UI2DParent::Clear() {
    childsCSFrame().clear();
    eventsCSFrame().clear();
}

engine::SceneObject* M5UI2DParent::AddChild(engine::SceneObject* parent, const engine::Template* tpl) {
    return tpl ? tpl->Instantiate(parent) : nullptr;
}

void M5UI2DParent::DestroySceneObject(engine::Object* object) {
    if (object) engine::Object::Destroy(object);
}

engine::UiRoot* M5UI2DParent::GetWimbRoot() {
    engine::SceneObject* canvas = ParentCanvas.Get();
    return canvas ? canvas->GetComponent<engine::UiRoot>() : nullptr;
}

void M5UI2DParent::gc() {}
