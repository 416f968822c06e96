#include "ui/root/LuaCSFrame.h"

#include "engine/FieldTable.h"

// Stand-in bodies; the frame class fills them.

LuaCSFrame::~LuaCSFrame() = default;

void LuaCSFrame::Register() {
    engine::FieldTable::RegisterComponent<LuaCSFrame>(kTypeName);
}

void LuaCSFrame::SetFrameStrata(std::int32_t) {}
std::int32_t LuaCSFrame::GetFrameStrata() const { return 1; }
void LuaCSFrame::SetFrameLevel(std::int32_t) {}
std::int32_t LuaCSFrame::GetFrameLevel() const { return 0; }

void LuaCSFrame::BringToFront(float) {
    mDepthInBackground = 0;
    FadeOutTime = kInFront;
}

void LuaCSFrame::BringToBack() { mDepthInBackground = 1; }

void LuaCSFrame::BeDepthTweening(float) {}

void LuaCSFrame::DOFadeInDestroy() {}

void LuaCSFrame::Awake() {
    Init();
    CallOnLoadFunction();
}
