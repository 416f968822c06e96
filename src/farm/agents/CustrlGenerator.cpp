#include "farm/agents/CustrlGenerator.h"

#include "assets/TemplatePoolExtensions.h"
#include "farm/agents/CustrlScript.h"

void CustrlGenerator::Init() {
    mTimeToProduce = 0;
    mElapsedTime = 0;
}

void CustrlGenerator::DeInit() {}

void CustrlGenerator::OnUpdateProduce() {}

CustrlScript* CustrlGenerator::CreateCustomer(engine::SceneObject* CustrlParent, std::int32_t id) {
    engine::SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(CustrlParent, Uri);
    CustrlScript* customer = object ? object->GetComponent<CustrlScript>() : nullptr;
    if (customer) customer->Init(id);
    return customer;
}
