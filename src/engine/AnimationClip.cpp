/*
 * Builds a clip from a JSON document. The clip is filled while still privately owned and adopted
 * by the asset registry last, so a failed read leaves nothing registered.
 */
#include "engine/AnimationClip.h"

#include <memory>
#include <stdexcept>

#include "engine/Assets.h"

namespace engine {

AnimationClip* AnimationClip::FromJson(nlohmann::json doc) {
    if (!doc.is_object()) throw std::runtime_error("clip is not a JSON object");
    auto clip = std::make_unique<AnimationClip>();
    try {
        clip->SetLength(doc.value("length", 0.0f));
        clip->SetFrameRate(doc.value("frameRate", 60.0f));
        clip->SetLooping(doc.value("loop", false));
        if (auto it = doc.find("frames"); it != doc.end()) clip->SetFrames(it->get<std::vector<std::string>>());
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("clip member of the wrong kind: ") + e.what());
    }
    // Moves the document away, so it must follow every read of doc above.
    clip->SetData(std::move(doc));
    return static_cast<AnimationClip*>(Assets::Adopt(std::move(clip)));
}

}  // namespace engine
