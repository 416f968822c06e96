/*
 * Sends two coloured dust clouds out from a broken colour bottle and cleans up after them. Play
 * starts one routine that spawns each dust, paints it from matchColors, sets it at the handler's
 * position and moves it sideways. After the wait the routine returns the dusts to their pool, and
 * then the handler itself.
 */
#include "elements/ColorBottleCrashHandler.h"

#include <initializer_list>

#include "assets/RoutineTool.h"
#include "assets/TemplatePoolExtensions.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"
#include "engine/ParticleSystem.h"
#include "engine/PooledRef.h"
#include "engine/Tween.h"
#include "engine/Tweens.h"
#include "foundation/log/FWDebugUtil.h"
#include "ui/tools/M5UIPrefs.h"

namespace {

// Turns 0 to 255 channels into the 0 to 1 floats of engine::Color; 215 becomes about 0.843.
constexpr engine::Color Rgba(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

}  // namespace

ColorBottleCrashHandler::ColorBottleCrashHandler()
    : matchColors{Rgba(215, 26, 37, 255), Rgba(68, 160, 56, 255), Rgba(40, 70, 248, 255), Rgba(254, 166, 40, 255),
                  Rgba(244, 96, 126, 255), Rgba(234, 104, 30, 255), Rgba(158, 18, 144, 255)} {}

ColorBottleCrashHandler* ColorBottleCrashHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<ColorBottleCrashHandler>(parent2, kTemplate);
}

// One template serves all colours, so the number is not used here; PaintColor applies it after the
// spawn.
engine::SceneObject* ColorBottleCrashHandler::CreateExplosion(std::int32_t /*color*/, engine::SceneObject* parent2) {
    return TemplatePoolExtensions::SpawnSceneObject(parent2, kDustTemplate);
}

void ColorBottleCrashHandler::PaintColor(engine::SceneObject* colorBottle, std::int32_t color) const {
    if (!colorBottle) return;
    // Checked while still signed, so a negative number is refused before the cast to an index. The
    // dust is then left unpainted but still flies.
    if (color < 0 || color >= static_cast<std::int32_t>(matchColors.size())) {
        FWDebugUtil::LogWarning("{0}: no bottle colour {1}, the dust keeps its colours", colorBottle->name(), color);
        return;
    }
    for (const char* path : {"Bubble/Burst", "Bubble/Glow"}) {
        engine::SceneObject* child = M5UIPrefs::GO_FindCall_X(colorBottle, path);
        // A missing child or particle system is passed over, and the other path is still painted.
        if (auto* particles = child ? child->GetComponent<engine::ParticleSystem>() : nullptr)
            particles->startColor = matchColors[static_cast<std::size_t>(color)];
    }
}

void ColorBottleCrashHandler::Play(std::int32_t color) {
    PembiesHandler::Play(*this, kRoutineName, CoStartAnimation(color));
}

engine::Routine ColorBottleCrashHandler::CoStartAnimation(std::int32_t color) {
    const engine::PooledRef<ColorBottleCrashHandler> self(this);
    engine::PooledRef<engine::SceneObject> dusts[2];
    const float toX[2] = {-1, 1};
    for (int i = 0; i < 2; ++i) {
        // Spawned without a parent, so the dusts do not belong to the handler's object and need
        // their own return below.
        engine::SceneObject* dust = CreateExplosion(color, nullptr);
        // A failed spawn leaves its slot empty, which the clean-up loop skips; the other dust
        // still plays.
        if (!dust) continue;
        dusts[i] = engine::PooledRef<engine::SceneObject>(dust);
        PaintColor(dust, color);
        const engine::Vector3 at = mTrans->position();
        dust->transform().SetPosition(at);
        // The end point's x is -1 or 1 itself, not an offset from the start. The speed is fixed,
        // so the time follows the distance: from x 0.5 the first dust has 1.5 to go and the second
        // 0.5, a third of the time.
        engine::Tweens::Move(dust->transform(), {toX[i], at.y, at.z}, kDustSpeed)->SetSpeedBased();
    }
    co_await RoutineTool::waitForSeconds_2;
    for (engine::PooledRef<engine::SceneObject>& dust : dusts) {
        // Fetched through the pooled reference, so a dust that has gone during the 2 s is not
        // returned again.
        if (engine::SceneObject* d = dust.Get()) TemplatePoolExtensions::GreenRecycle(d);
        dust = nullptr;
    }
    co_await RoutineTool::waitForEndOfFrame;
    PembiesHandler::Return(self);
}

void ColorBottleCrashHandler::Register() {
    engine::ParticleSystem::Register();
    engine::FieldTable::RegisterComponent<ColorBottleCrashHandler>(kTypeName);
}
