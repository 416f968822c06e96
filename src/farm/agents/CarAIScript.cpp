/*
 * Spawns a car from the template pool, sets its local scale to 1 and only then initialises it; a
 * failed spawn or an object without this component gives null before either step.
 */
#include "farm/agents/CarAIScript.h"

#include "assets/TemplatePoolExtensions.h"
#include "engine/FieldTable.h"

CarAIScript* CarAIScript::CreateCar(engine::SceneObject* CustrlParent, std::int32_t id) {
    engine::SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(CustrlParent, Uri);
    CarAIScript* car = object ? object->GetComponent<CarAIScript>() : nullptr;
    if (!car) return nullptr;
    car->transform().SetLocalScale({1, 1, 1});
    car->Init(id);
    return car;
}

void CarAIScript::Init(std::int32_t /*id*/) {}

void CarAIScript::Register() { engine::FieldTable::RegisterComponent<CarAIScript>(kTypeName); }
