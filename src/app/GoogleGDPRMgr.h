// The consent manager: before its first frame it asks the activity to run its consent check
// (CheckForConsent). The outcome reaches the program only through the activity bridge: the
// "eea" callback, and the "npa" command asked before every ad request.
//
// Main thread only.
#pragma once

#include <string_view>

#include "engine/Component.h"

class GoogleGDPRMgr : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "GoogleGDPRMgr";

    // The manager; none before Init (and once its object is destroyed).
    static inline engine::Ref<GoogleGDPRMgr> mInstance;

    // Creates the manager once: the scene object "GoogleGDPRMgr" under `root` (the root
    // component's object; none: a top-level object) with this component. Nothing when a
    // manager exists. The root component calls it right after the bridge in load step 1.
    static void Init(engine::SceneObject* root = nullptr);
    // The manager's scene object, or none.
    static engine::SceneObject* GetSceneObject();

    GoogleGDPRMgr() = default;

protected:
    void Start() override;
};
