/*
 * Tells the objects pool about a destroyed instance, by passing its object to GreenDestroyer from
 * the engine's destroy callback.
 */
#include "assets/TemplateDestroyer.h"

#include "assets/TemplatePoolExtensions.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"

void TemplateDestroyer::Register() { engine::FieldTable::RegisterComponent<TemplateDestroyer>(kTypeName); }

void TemplateDestroyer::OnDestroy() { TemplatePoolExtensions::GreenDestroyer(&sceneObject()); }
