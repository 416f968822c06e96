#include "farm/agents/IFarmTutorial.h"

#include "engine/Object.h"

namespace {

struct TutorialRegistration {
    IFarmTutorial* tutorial = nullptr;
    engine::Ref<engine::Object> owner;
};

TutorialRegistration& Registration() {
    static TutorialRegistration registration;
    return registration;
}

}  // namespace

void IFarmTutorial::Set(IFarmTutorial* tutorial, const engine::Object* owner) {
    TutorialRegistration& r = Registration();
    r.tutorial = owner ? tutorial : nullptr;
    r.owner = engine::Ref<engine::Object>(const_cast<engine::Object*>(owner));
}

IFarmTutorial* IFarmTutorial::Get() {
    TutorialRegistration& r = Registration();
    return r.tutorial && r.owner ? r.tutorial : nullptr;
}

std::int32_t IFarmTutorial::StopProduceBits() {
    IFarmTutorial* t = Get();
    return t ? t->StopProduce() : 0;
}

void IFarmTutorial::ReportEnd(Storyteller::EndCondition endCondition) {
    if (IFarmTutorial* t = Get()) t->EndToNextDialogue(endCondition);
}

void IFarmTutorial::SpotMask(engine::Vector3 position) {
    if (IFarmTutorial* t = Get()) t->GotoSpotMaskTutorial(position);
}
