/*
 * Finds the balloon and its two wings when the object is created, then sets the sprite name and
 * the drawing depths through those cached references. Each setter looks at its part separately, so
 * one missing part does not stop the others from being set.
 */
#include "elements/WingBalloonHandler.h"

#include <string>

#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"

WingBalloonHandler* WingBalloonHandler::CreateWing(engine::SceneObject* parent2) {
    return PembiesHandler::Create<WingBalloonHandler>(parent2, kTemplate);
}

void WingBalloonHandler::Awake() {
    wing0 = PembiesHandler::Child<engine::UiSprite>(*this, "wing0");
    wing1 = PembiesHandler::Child<engine::UiSprite>(*this, "wing1");
    // The wing's whole object is switched off, not just its sprite; a template without this child
    // is skipped.
    if (engine::UiSprite* w = wing1.Get()) w->sceneObject().SetActive(false);
    mBalloon = PembiesHandler::Child<engine::UiSprite>(*this, "BBL");
    mTrans = &transform();
}

void WingBalloonHandler::SetSprite(std::string_view u) {
    if (engine::UiSprite* b = PembiesHandler::Required(mBalloon, *this, "BBL")) b->SetSpriteName(std::string(u));
}

void WingBalloonHandler::SetWingDepth(std::int32_t value) {
    if (engine::UiSprite* b = PembiesHandler::Required(mBalloon, *this, "BBL")) b->SetDepth(value);
    // With value 10 the balloon gets 10, this wing 11 and the other 9, so neighbouring balloons
    // need depths spaced to leave room for both wings.
    if (engine::UiSprite* w = PembiesHandler::Required(wing0, *this, "wing0")) w->SetDepth(value + 1);
    if (engine::UiSprite* w = PembiesHandler::Required(wing1, *this, "wing1")) w->SetDepth(value - 1);
}

void WingBalloonHandler::Register() { engine::FieldTable::RegisterComponent<WingBalloonHandler>(kTypeName); }
