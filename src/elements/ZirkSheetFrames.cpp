/*
 * Checks whether a renderer's material can act as a sprite sheet and works out which frame follows
 * the current one. The templates in the header call in here: Setup through SheetMaterial, Step
 * through Next. No state is kept; the frame index and the direction stay in the animator.
 */
#include "elements/ZirkSheetFrames.h"

#include <string>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/GameGlobal.h"

bool ZirkSheetFrames::Qualifies(const engine::Material& material) {
    return material.HasProperty("_SizeX") && material.HasProperty("_SizeY") && material.HasProperty("_Index");
}

engine::Material* ZirkSheetFrames::SheetMaterial(engine::Renderer* renderer, const engine::Component& owner,
                                                 std::string_view tag) {
    engine::Material* material = renderer ? renderer->material() : nullptr;
    if (!material) return nullptr;
    if (Qualifies(*material)) return material;
    // The text is passed as an argument: a path or a name may hold braces.
    FWDebugUtil::LogError("{0}", std::string(tag) + "检测到非法Shader!SceneObject路径: " +
                                     GameGlobal::GetSceneObjectPath(&owner.sceneObject()) + "|材质: " +
                                     material->name());
    return nullptr;
}

std::int32_t ZirkSheetFrames::Next(LoopType mode, std::int32_t frameMaxIndex, std::int32_t current,
                                   std::int32_t& direction) {
    // Without this, a one-frame sheet in PingPong would turn at index 0 and step to -1.
    if (frameMaxIndex <= 0) return 0;
    switch (mode) {
        case LoopType::Once:
            return current < frameMaxIndex ? current + 1 : frameMaxIndex;
        // With last index 2 the frames run 0, 1, 2, 1, 0, 1: the direction turns at an end and
        // holds in between, so an end frame is shown once per pass.
        case LoopType::PingPong:
            if (current >= frameMaxIndex)
                direction = -1;
            else if (current <= 0)
                direction = 1;
            return current + direction;
        case LoopType::Loop:
            return current >= frameMaxIndex ? 0 : current + 1;
        case LoopType::SpecifyFrame:
        case LoopType::RandFrame:
            break;
    }
    return current;
}
