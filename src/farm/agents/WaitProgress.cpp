/*
 * Drives a fill bar by looking up its renderer and material at creation and writing colour and
 * fill through those kept handles.
 */
#include "farm/agents/WaitProgress.h"

#include "assets/TemplatePoolExtensions.h"
#include "engine/FieldTable.h"
#include "ui/tools/M5UIPrefs.h"

void WaitProgress::Awake() {
    engine::SceneObject* child = M5UIPrefs::GO_FindCall_X(&sceneObject(), kChildName);
    if (!child) return;
    engine::SpriteRenderer* renderer = child->GetComponent<engine::SpriteRenderer>();
    if (!renderer) return;
    mProgressCtrl = renderer;
    mMatrlCache = renderer->material();
    mProperty_Fill = "_Fill";
}

void WaitProgress::SetProgress(float value) {
    // The value reaches the material unclamped, so callers keep it within 0 to 1.
    if (engine::Material* material = mMatrlCache.Get()) material->SetFloat(mProperty_Fill, value);
}

void WaitProgress::SetColor(engine::Color value) {
    if (engine::SpriteRenderer* renderer = mProgressCtrl.Get()) renderer->SetColor(value);
}

// Hands back the whole object, so the caller must drop its pointer to this bar.
void WaitProgress::DeInit() { TemplatePoolExtensions::GreenRecycle(&sceneObject()); }

void WaitProgress::Register() { engine::FieldTable::RegisterComponent<WaitProgress>(kTypeName); }
