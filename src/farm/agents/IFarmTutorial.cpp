/*
 * Forwards the farm's calls to whichever tutorial runner is registered, looking it up anew on each
 * call and falling back to a neutral result when there is none.
 */
#include "farm/agents/IFarmTutorial.h"

#include "engine/OwnedRegistration.h"

namespace {

// The function-local static is built on first use, so Set works even from another file's static
// initialisation.
engine::OwnedRegistration<IFarmTutorial>& Registration() {
    static engine::OwnedRegistration<IFarmTutorial> registration;
    return registration;
}

}  // namespace

void IFarmTutorial::Set(IFarmTutorial* tutorial, const engine::Object* owner) { Registration().Set(tutorial, owner); }

IFarmTutorial* IFarmTutorial::Get() { return Registration().Get(); }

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
