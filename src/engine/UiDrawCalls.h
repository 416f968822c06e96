// The toolkit's draw-call build of a panel tree, asked for at once (a snapshot does, so
// that widgets changed in this frame are drawn). There is no renderer: the build is a
// recorded no-op; the record counts the builds and keeps the last object built.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/Object.h"

namespace engine {

class SceneObject;

class UiDrawCalls {
public:
    UiDrawCalls() = delete;

    static void Build(SceneObject& object);
    static std::uint64_t builds();
    static SceneObject* lastBuilt();
    static void Reset();
};

}  // namespace engine
