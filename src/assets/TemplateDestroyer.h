// A marker that instances carry from their template (type name "TemplateDestroyer"): it
// tells a second GreenRecycle of an instance from the recycle of a foreign object, and
// lets the objects pool forget an instance destroyed from outside.
//
// Main thread only.
#pragma once

#include "engine/Component.h"

class TemplateDestroyer : public engine::Component {
public:
    static constexpr const char* kTypeName = "TemplateDestroyer";

    // Makes the component known to templates under kTypeName.
    static void Register();

    // Recycled and not spawned again since.
    bool mIsDestroy = false;

protected:
    void OnEnable() override { mIsDestroy = false; }
    void OnDestroy() override;
};
