#include "ui/root/M5UI2DParent.h"

#include <algorithm>
#include <vector>

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/UiRoot.h"
#include "foundation/GCOptimize.h"
#include "foundation/kv_gameware.h"
#include "ui/root/LuaCSFrame.h"
#include "ui/tools/M5UITools.h"

namespace {

// How long a frame must have been hidden before the sweep takes it, in whole seconds.
constexpr std::int64_t kSweepAfterSeconds = 16;

// One registered frame as the sweep sees it: the frame and its registry entry.
struct SweepItem {
    LuaCSFrame* frame;
    M5UI2DParent::FrameMap::iterator entry;
};

// The sweep's scratch list, kept between runs.
std::vector<SweepItem>& IDs() {
    static std::vector<SweepItem> items;
    return items;
}

// Drops the registry entries whose frame was destroyed elsewhere, and then every
// subscription of a destroyed frame, so the names are free again.
void DropDeadFrames() {
    M5UI2DParent::FrameMap& frames = M5UI2DParent::childsCSFrame();
    if (std::erase_if(frames, [](const auto& entry) { return !entry.second; }) == 0) return;
    M5UI2DParent::ClearEventAndFrame(nullptr);  // only the dead subscriptions
}

}  // namespace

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
    if (auto it = childsCSFrame().find(name); it != childsCSFrame().end()) {
        // A frame destroyed elsewhere keeps its entry until the sweep: the answer is none.
        LuaCSFrame* frame = it->second.Get();
        if (frame) frame->BeCreate = false;
        return frame;
    }
    engine::SceneObject* copy = AddChild(parent ? parent : ParentCanvas.Get(), tpl);
    if (!copy) return nullptr;
    copy->SetName(name);
    LuaCSFrame* frame = GCOptimize::X_GetComponent<LuaCSFrame>(copy);
    if (!frame) return nullptr;
    frame->BeCreate = true;
    frame->BringToBack();
    childsCSFrame()[name] = frame;
    return frame;
}

LuaCSFrame* M5UI2DParent::GetLuaCSFrame(std::string_view name) {
    auto it = childsCSFrame().find(name);
    if (it == childsCSFrame().end()) return nullptr;
    LuaCSFrame* frame = it->second.Get();
    if (frame) frame->BeCreate = false;
    return frame;
}

void M5UI2DParent::DestroyCSFrame(std::string_view name) {
    auto it = childsCSFrame().find(name);
    if (it == childsCSFrame().end()) return;
    LuaCSFrame* frame = it->second.Get();
    if (!frame) return;
    frame->DOFadeInDestroy();
    childsCSFrame().erase(it);
    ClearEventAndFrame(frame);
    DestroySceneObject(&frame->sceneObject());
}

void M5UI2DParent::Clear() {
    childsCSFrame().clear();
    eventsCSFrame().clear();
}

engine::SceneObject* M5UI2DParent::AddChild(engine::SceneObject* parent, const engine::Template* tpl) {
    if (!tpl) return nullptr;
    engine::SceneObject* copy = tpl->Instantiate(nullptr);
    if (copy && parent) {
        copy->SetParent(parent, false);
        engine::Transform& t = copy->transform();
        t.SetLocalPosition({0.0f, 0.0f, 0.0f});
        t.SetLocalRotation(engine::Quaternion::Identity());
        t.SetLocalScale({1.0f, 1.0f, 1.0f});
        copy->SetLayer(parent->layer());
    }
    return copy;
}

void M5UI2DParent::DestroySceneObject(engine::Object* object) { M5UITools::DestroySceneObject(object); }

engine::UiRoot* M5UI2DParent::GetWimbRoot() {
    engine::SceneObject* canvas = ParentCanvas.Get();
    return canvas ? GCOptimize::X_GetComponent<engine::UiRoot>(canvas) : nullptr;
}

void M5UI2DParent::gc() {
    DropDeadFrames();
    FrameMap& frames = childsCSFrame();
    if (frames.empty()) return;

    std::vector<SweepItem>& items = IDs();
    items.clear();
    for (auto it = frames.begin(); it != frames.end(); ++it) items.push_back({it->second.Get(), it});
    // Equal fade times keep the registry's order (by name).
    std::stable_sort(items.begin(), items.end(), [](const SweepItem& a, const SweepItem& b) {
        return FadeOutLowToHighComparer::Compare(*a.frame, *b.frame) < 0;
    });
    const SweepItem first = items.front();
    items.clear();

    const std::int64_t now = kv_gameware::GetCurTime();
    LuaCSFrame* frame = first.frame;
    if (!frame->BACKGROUND() || now - frame->GetFadeTime() < kSweepAfterSeconds) return;
    frame->DOFadeInDestroy();
    ClearEventAndFrame(frame);
    // By the registry's key: the object may have been renamed since.
    frames.erase(first.entry);
    DestroySceneObject(&frame->sceneObject());
}
