#include "assets/TemplatePoolExtensions.h"

#include "assets/AssetBundleManager.h"
#include "engine/Application.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"

engine::SceneObject* TemplatePoolExtensions::SpawnSceneObject(engine::SceneObject* parent, std::string_view name) {
    auto* tpl = Plumo::AssetBundleManager::Load<engine::Template>(name);
    if (!tpl) return nullptr;
    engine::SceneObject* instance = tpl->Instantiate(parent);
    if (!instance) return nullptr;
    engine::Transform& t = instance->transform();
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalRotation(engine::Quaternion());
    t.SetLocalScale({1, 1, 1});
    return instance;
}

void TemplatePoolExtensions::GreenRecycle(engine::SceneObject* object) {
    if (!object || object->IsDestroyPending()) return;
    object->SetParent(nullptr, false);
    if (engine::Application::isPlaying())
        engine::Object::Destroy(object);
    else
        engine::Object::DestroyImmediate(object);
}
