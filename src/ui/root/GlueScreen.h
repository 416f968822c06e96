// The component at the root of a scene's UI. When it is created it empties the frame and
// event registry of the scene before it, makes its own object the parent of new script UI
// frames, adapts the UI to the screen (when the object carries a UI root), records the UI
// camera among its children as the event camera, takes the start configuration
// glue_conf_s and, when that is k_acct_app1st (11000), opens the start frame
// "Backstage.glue" from the template "addons/glue/GlueScreen" one frame later and raises
// "SCENE_ACCOUNT_LOGIN". When it is destroyed it clears the registry again and drops the
// frame parent and the event camera.
//
// glue_conf_s is the configuration that the next UI root takes: 11000 at start, written
// by a scene switch that is given one, and kept for every later scene until written again.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class SceneObject;
}

class GlueScreen : public engine::Component {
public:
    static constexpr const char* kTypeName = "GlueScreen";
    static constexpr const char* kStartTemplate = "addons/glue/GlueScreen";
    static constexpr const char* kStartFrame = "Backstage.glue";
    static constexpr const char* kLoginEvent = "SCENE_ACCOUNT_LOGIN";

    static constexpr std::int32_t k_0 = 0;
    static constexpr std::int32_t k_acct_app1st = 11000;
    static constexpr std::int32_t k_l10n_change = 2;

    // The configuration the next UI root takes.
    static inline std::int32_t glue_conf_s = k_acct_app1st;
    // The configuration of the UI root that exists now: 1 at start, glue_conf_s once a
    // root is created, 0 after it is destroyed.
    static inline std::int32_t glue_conf = 1;
    // The current UI root's object (its transform), or none.
    static inline engine::Ref<engine::SceneObject> STrans;

    // Makes the component known to templates under kTypeName.
    static void Register();

    // Starts GlueScreenStartGame when glue_conf is 11000.
    void Init();
    // Starts GlueScreenStartGame whatever the configuration.
    void GlueScreenToACCOUNT();
    // Loads the start template, opens "Backstage.glue" from it on the next frame (strata 1,
    // brought to the front at once) and, under 11000, raises "SCENE_ACCOUNT_LOGIN". A
    // missing template ends it quietly.
    engine::Routine GlueScreenStartGame();

    // Test seam: the static set-up values again.
    static void Reset();

protected:
    void Awake() override;
    void OnDestroy() override;
};
