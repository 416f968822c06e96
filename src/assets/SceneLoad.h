// The scene switcher, as far as the pools need it: whether assets may be released now.
//
// While a scene is being loaded, or an unload of unused assets is posted, the pools' sweeps
// leave everything where it is (IsAssetUnsafe).
//
// Main thread only.
#pragma once

class SceneLoad {
public:
    SceneLoad() = delete;

    // True while a scene switch loads; set by the switcher.
    static inline bool mIsLoadScene = false;

    // A scene is loading, or an unload of unused assets is posted.
    static bool IsAssetUnsafe();
};
