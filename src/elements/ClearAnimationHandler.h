// The congratulation that opens a level clear (template "addons/pembies/ClearAnimator",
// with its picture on the child "ring00/CONGRAT"). PlayHappyPop hides the picture, waits
// 0.6 s, fades it in over 1.5 s (out-back), and 3 s later (3.6 s after the start) gives the
// object back to its pool. A template without the picture only waits and goes back.
// Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "puzzle/PuzzlePopups.h"
#include "ui/widgets/WimbLazyTexture.h"

class ClearAnimationHandler : public engine::Component, public IClearPopup {
public:
    static constexpr const char* kTypeName = "ClearAnimationHandler";
    static constexpr const char* kTemplate = "addons/pembies/ClearAnimator";
    static constexpr const char* kGreatPath = "ring00/CONGRAT";
    static constexpr const char* kRoutineName = "CoHappyPop";
    // From PlayHappyPop to the return.
    static constexpr float kPopTime = 3.6f;

    // An instance under `parent2` at local position zero; none when the pool yields none.
    static ClearAnimationHandler* Create(engine::SceneObject* parent2);

    void PlayHappyPop() override;
    engine::Transform& PopupTransform() override { return transform(); }

    engine::Transform* mTrans = nullptr;
    engine::Ref<WimbLazyTexture> mGreatTex;

    static void Register();

protected:
    void Awake() override;

private:
    engine::Routine CoHappyPop();
};
