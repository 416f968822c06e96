#include "scriptapi/GameIndexComponent.h"

#include "foundation/GCOptimize.h"

namespace DovaZur {

GameIndexComponent* GameIndexComponent::CheckArg(engine::SceneObject* GO_self) {
    if (!GO_self) return nullptr;
    if (auto* found = GCOptimize::X_GetComponent<GameIndexComponent>(GO_self)) return found;
    return GO_self->AddComponent<GameIndexComponent>();
}

void GameIndexComponent::RegisterFields(engine::FieldTable& table) { table.Add("gameId", &GameIndexComponent::gameId); }

void GameIndexComponent::Register() { engine::FieldTable::RegisterComponent<GameIndexComponent>(kTypeName); }

}  // namespace DovaZur
