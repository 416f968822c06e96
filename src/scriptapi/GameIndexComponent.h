// One integer id on a scene object, so that code handling a click on one of several like
// objects knows which it is. Templates set it under the type name "GameIndexComponent"
// (field "gameId"); code that needs it takes it through CheckArg, which adds the component
// when the object has none.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/FieldTable.h"

namespace DovaZur {

class GameIndexComponent : public engine::Component {
public:
    static constexpr const char* kTypeName = "GameIndexComponent";

    // The first GameIndexComponent of the object, or a new one added to it; none for no object.
    static GameIndexComponent* CheckArg(engine::SceneObject* GO_self);

    static void RegisterFields(engine::FieldTable& table);
    // Makes the component known to templates under kTypeName, with its field.
    static void Register();

    std::int32_t gameId = 0;
};

}  // namespace DovaZur
