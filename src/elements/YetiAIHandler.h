// A creature kind with the base's behaviour only: body "YETI" and "LifeBar". No bubble type
// creates it; it is known to templates by its type name.
#pragma once

#include "board/EntityAIHandler.h"

class YetiAIHandler : public EntityAIHandler {
public:
    static constexpr const char* kTypeName = "YetiAIHandler";
    static constexpr const char* kBodyName = "YETI";

    static void Register();

protected:
    void Awake() override { SetUpParts(kBodyName); }
};
