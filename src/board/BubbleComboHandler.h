// The floating score label of a pop, a fall or a combo bonus (template
// "addons/pembies/BubbleCombo", with the label on its child "TEXT"). Its caller names it and
// puts it at the bubble's world position; SetData shows the text and plays the pop:
//
//   0 s    scale to 1.2 over 0.2 s (in-back)
//   0.2 s  scale back to 1 over 0.2 s
//   0.4 s  up by 0.05 (world) over 0.3 s
//   0.6 s  the label fades out over 0.3 s
//
// and at its end, 0.9 s after SetData, the label goes back to its pool (Callback). Every pop
// starts white at full alpha, also after an earlier fade, and first completes the tweens
// under the handler's id. A template without "TEXT" shows nothing but still runs its 0.9 s
// and goes back. Main thread only.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiLabel.h"

class BubbleComboHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "BubbleComboHandler";
    static constexpr const char* kTemplate = "addons/pembies/BubbleCombo";
    // The length of the pop, from SetData to the return.
    static constexpr float kPopTime = 0.9f;

    // An instance under `parent` at local position zero; none when the pool yields none.
    static BubbleComboHandler* Create(engine::SceneObject* parent);

    // Shows `message` and plays the pop.
    void SetData(std::string message);
    // The pop.
    void DoDataExchange();
    // Back to the pool.
    void Callback();

    static void Register();

    engine::Ref<engine::UiLabel> mComboText;
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override;
};
