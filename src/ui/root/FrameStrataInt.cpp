#include "ui/root/FrameStrataInt.h"

// Stand-in bodies; the strata slots fill them.

std::vector<std::unique_ptr<FrameStrataInt>>& FrameStrataInt::cachedItems() {
    static std::vector<std::unique_ptr<FrameStrataInt>> items;
    return items;
}

std::unique_ptr<FrameStrataInt> FrameStrataInt::GetStrata() { return std::make_unique<FrameStrataInt>(); }

void FrameStrataInt::PutStrata(std::unique_ptr<FrameStrataInt>) {}

void FrameStrataInt::Init(engine::SceneObject&) {}

void FrameStrataInt::Clear() {}

void FrameStrataInt::SetFrameStrata(std::int32_t value) { mFrameStrata = value; }

void FrameStrataInt::SetFrameLevel(std::int32_t value) { mFrameLevel = value; }

void FrameStrataInt::Transition() {}
