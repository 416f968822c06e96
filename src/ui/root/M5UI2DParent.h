// The UI root: the registry of script UI frames by name, the event bus over which program
// code raises named UI events to the frames subscribed to them, the sweep that destroys one
// long-hidden frame at a time, and the layout adaptation to the screen.
//
// Frames: GetOrCreateFrame answers the registered frame of a name, else instantiates the
// template under the parent (ParentCanvas when none), renames the copy, puts it to the
// back and registers it. DestroyCSFrame returns its strata slot, unregisters it, drops its
// subscriptions and destroys its object.
//
// Events: BindEventAndFrame and RemoveEventAndFrame keep, per event name, the frames in
// subscription order. CallOnEvent calls OnEvent(self, name, args...) of every subscriber,
// in order, as protected script calls; numbers reach scripts as numbers, truth values as
// booleans, texts as strings and none as nil. The subscribers are those present when the
// delivery starts that are still subscribed and alive when their turn comes; a frame
// subscribed during a delivery gets the next raise. A handler may raise further events.
//
// The sweep (gc, every 30th fixed step of the root component once the game has started):
// entries whose frame was destroyed elsewhere are dropped first, with their subscriptions;
// then, of the frames in the background, the one hidden longest goes when it has been
// hidden for 16 whole seconds or more. At most one frame goes per call.
//
// Install makes the bus the receiver of UiEvents and the sweep the root component's
// UiSweep step.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"
#include "foundation/StringMap.h"
#include "foundation/log/FormatArg.h"
#include "ui/root/BetterListOnEvent.h"

namespace engine {
class SceneObject;
class Template;
class UiCamera;
class UiRoot;
}  // namespace engine

class LuaCSFrame;

class M5UI2DParent {
public:
    M5UI2DParent() = delete;

    // The reference aspect ratio (long side over short side).
    static constexpr float REFERENCE_RATIO = 1.7788f;
    // Portrait ratios below it count as tablet-like.
    static constexpr float REFERENCE_PAD = 1.5f;
    // Screen pixels beyond the reference ratio, else 0.
    static inline std::int32_t LANDSCAPE_CUTOFF = 0;
    static inline std::int32_t PORTRAIT_CUTOFF = 0;
    // The banner's bottom offset; stays 0.
    static inline std::int32_t ADMOB_BOTTOM = 0;
    // The banner's height in density-independent pixels.
    static constexpr std::int32_t ADMOB_DP = 90;

    // The UI event camera and the UI root object (the default parent of new frames); set
    // and cleared by the UI root object.
    static inline engine::Ref<engine::UiCamera> WimbCamera;
    static inline engine::Ref<engine::SceneObject> ParentCanvas;

    using FrameMap = std::map<std::string, engine::Ref<LuaCSFrame>, std::less<>>;
    using EventMap = StringMap<BetterListOnEvent>;

    // Frames by name; subscriber lists by event name.
    static FrameMap& childsCSFrame();
    static EventMap& eventsCSFrame();

    // Orders frames by fade time, lowest first.
    struct FadeOutLowToHighComparer {
        // Fade time of a minus fade time of b.
        static std::int64_t Compare(const LuaCSFrame& a, const LuaCSFrame& b);
        bool operator()(const engine::Ref<LuaCSFrame>& a, const engine::Ref<LuaCSFrame>& b) const;
    };

    // ---- frames
    static LuaCSFrame* GetOrCreateFrame(const std::string& name, const engine::Template* tpl,
                                        engine::SceneObject* parent);
    // The registered frame of that name with BeCreate set false; null when none.
    static LuaCSFrame* GetLuaCSFrame(std::string_view name);
    static void DestroyCSFrame(std::string_view name);
    // Forgets every frame and subscription; destroys nothing.
    static void Clear();
    // Instantiates the template; with a parent, the copy goes under it at local zero,
    // identity rotation, scale one and the parent's layer. Null when no copy results.
    static engine::SceneObject* AddChild(engine::SceneObject* parent, const engine::Template* tpl);
    // Nothing for null. While playing, a scene object is detached first; the object goes at
    // the end of the frame. When not playing, at once.
    static void DestroySceneObject(engine::Object* object);
    // The UI root component of ParentCanvas; null without one.
    static engine::UiRoot* GetWimbRoot();

    // ---- events
    static void BindEventAndFrame(std::string_view EventName, LuaCSFrame* frame);
    static void RemoveEventAndFrame(std::string_view EventName, LuaCSFrame* frame);
    // Removes the frame from every list, and drops the entries of frames already destroyed
    // (with null, only those); empty lists stay.
    static void ClearEventAndFrame(LuaCSFrame* frame);
    static void CallOnEvent(std::string_view EventName, std::span<const FormatArg> args = {});

    // ---- the sweep
    static void gc();

    // ---- layout
    static void AdaptWimbPortrait(engine::UiRoot& root);
    static void AdaptWimbLandscape(engine::UiRoot& root);
    // Screen pixels per inch along the diagonal, floored; 0 when the screen reports no dpi.
    static std::int32_t GetPPI();

    // The simple name of a type.
    template <class T>
    static std::string cast1() {
        return SimpleTypeName(typeid(T));
    }
    static std::string SimpleTypeName(const std::type_info& type);

    // The bus as the receiver of UiEvents, the sweep as the root component's UiSweep step.
    static void Install();
};
