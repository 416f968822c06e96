// The ads holder: the scene object "GoogleAdMobMgr" under the root object, on which the ads
// component (GoogleMobileAdsComponent) lives once a script installs it. The holder itself
// has no behaviour.
//
// Main thread only.
#pragma once

#include "engine/Component.h"

class GoogleAdMobMgr : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "GoogleAdMobMgr";

    // The holder; none before Init (and once its object is destroyed).
    static inline engine::Ref<GoogleAdMobMgr> mInstance;

    // Creates the holder once: the scene object "GoogleAdMobMgr" under `root` (the root
    // component's object; none: a top-level object) with this component. Nothing when a
    // holder exists. The root component calls it last of the platform objects in load
    // step 1.
    static void Init(engine::SceneObject* root = nullptr);

    // The holder's scene object, or none.
    static engine::SceneObject* GetSceneObject();

    GoogleAdMobMgr() = default;
};
