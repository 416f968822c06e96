/*
 * Finds or adds the id component on an object and registers its one field; an added component has
 * gameId 0 until a caller sets it.
 */
#include "scriptapi/GameIndexComponent.h"

#include "scriptapi/ComponentOf.h"

namespace DovaZur {

GameIndexComponent* GameIndexComponent::CheckArg(engine::SceneObject* GO_self) {
    return ScriptApi::GetOrAddComponent<GameIndexComponent>(GO_self);
}

void GameIndexComponent::RegisterFields(engine::FieldTable& table) { table.Add("gameId", &GameIndexComponent::gameId); }

void GameIndexComponent::Register() { engine::FieldTable::RegisterComponent<GameIndexComponent>(kTypeName); }

}  // namespace DovaZur
