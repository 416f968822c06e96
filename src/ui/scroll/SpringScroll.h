// A spring that moves the content of a scroll view by an offset over several frames. It is
// added on demand to the scroll view's object (Begin) and reused by every later start.
//
// Each frame while enabled, its step (chosen by the side: ScrollUpDown and ScrollLoop
// spring, any other side has no step and does nothing) moves the travelled offset towards
// `target` with the spring interpolation on the real frame time and hands the difference d
// to the scroll view's MoveRelative (when |d| > 0.005, followed by SpringDrag when it
// answered true). When the remaining distance falls to 0.005 or less it disables itself
// and passes the same d once more, then SpringDrag. Before its first frame it binds its
// object's transform, panel and scroll view, and disables itself without a step action.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/UiPanel.h"

class M3UIScrollView;

class SpringScroll : public engine::Component {
public:
    static constexpr const char* kTypeName = "SpringScroll";

    engine::Vector3 target{0, 0, 0};
    float strength = 10;
    bool onSpringDrag = false;  // the step action is SpringDrag_OnRoll

    static SpringScroll* Begin(engine::SceneObject& go, engine::Vector3 offset, float strength, std::int32_t side);
    void SetSpringDrag(std::int32_t side);
    // One spring step with a frame time of dt seconds.
    void SpringDrag_OnRoll(float dt);

    engine::Vector3 travelled() const { return mLastPos; }
    static constexpr float kThreshold = 0.005f;

    static void Register();

protected:
    void Start() override;
    void Update() override;

private:
    void Bind();

    engine::Transform* mTrans = nullptr;
    float mThresholdInst = kThreshold;
    engine::Vector3 mLastPos{0, 0, 0};
    engine::Ref<engine::UiPanel> mPanel;
    engine::Ref<M3UIScrollView> mScroll;
};
