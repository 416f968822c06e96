/*
 * Replays a copy bubble's shine at random intervals. Awake looks up the child parts, Play refuses
 * to start without the animation, and the routine then loops until it finds its object inactive at
 * the start of a round.
 */
#include "elements/CopyBubbleHandler.h"

#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"
#include "engine/Random.h"

CopyBubbleHandler* CopyBubbleHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<CopyBubbleHandler>(parent2, kTemplate);
}

void CopyBubbleHandler::Awake() {
    mBalloon = PembiesHandler::Child<engine::UiSprite>(*this, "BBL");
    mShine = PembiesHandler::Child<engine::UiSprite>(*this, "SHINE");
    mShineCtrl = PembiesHandler::Child<engine::UiSpriteAnimation>(*this, "SHINE");
    mTrans = &transform();
}

void CopyBubbleHandler::Play() {
    if (!PembiesHandler::Required(mShineCtrl, *this, "SHINE")) return;
    PembiesHandler::Play(*this, kRoutineName, CoStartAnimation());
}

engine::Routine CopyBubbleHandler::CoStartAnimation() {
    while (sceneObject().activeInHierarchy()) {
        // 2 s fills two of the five slots, so it is drawn twice as often as 1, 3 or 5 s. With the
        // 1 s after each shine, restarts lie 2 to 6 s apart.
        const int index = engine::Random::Range(0, static_cast<int>(ArrayYieldWait.size()));
        co_await *ArrayYieldWait[static_cast<std::size_t>(index)];
        PembiesHandler::Restart(mShineCtrl.Get());
        co_await RoutineTool::waitForSeconds_1;
    }
}

void CopyBubbleHandler::Register() { engine::FieldTable::RegisterComponent<CopyBubbleHandler>(kTypeName); }
