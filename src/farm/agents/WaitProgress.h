// The small fill bar of the farm (a customer's drinking, a car's loading, a juice
// machine's refill, a fruit box's packing): the root component of the template
// "addons/pembies/WaitCooldown". When created it finds its child "progress" and keeps that
// child's sprite renderer and the renderer's own material; the fill is the material's
// float "_Fill" (0 empty, 1 full). Without the child (or its renderer) the setters do
// nothing.
//
// Main thread only.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/SpriteRenderer.h"

class WaitProgress : public engine::Component {
public:
    static constexpr const char* kTypeName = "WaitProgress";
    static constexpr const char* kChildName = "progress";

    engine::Ref<engine::SpriteRenderer> mProgressCtrl;  // the child's sprite renderer
    engine::Ref<engine::Material> mMatrlCache;          // that renderer's own material
    std::string mProperty_Fill;                          // the material property of the fill: "_Fill"

    void SetProgress(float value);
    void SetColor(engine::Color value);
    // Back to the template pool (destroyed when it came from none).
    void DeInit();

    static void Register();

protected:
    void Awake() override;
};
