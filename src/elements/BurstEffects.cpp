/*
 * Registers the burst handlers in one call, together with the sprite renderer and animator that
 * the flame templates carry. It holds no state, and it has to run before the first burst template
 * is spawned. A new burst handler needs its include and its line in Register.
 */
#include "elements/BurstEffects.h"

#include "elements/BurningBigHandler.h"
#include "elements/BurningSmallHandler.h"
#include "elements/ColorBottleCrashHandler.h"
#include "elements/ColorMineCrashHandler.h"
#include "elements/CopyCrackerHandler.h"
#include "elements/IceCubeCrashHandler.h"
#include "elements/LadybugCrashHandler.h"
#include "elements/LightningCrashHandler.h"
#include "elements/WaterBombPangHandler.h"
#include "elements/Zirk_LineBBParticle.h"
#include "elements/Zirk_ParticleKFAnimation.h"
#include "engine/Animator.h"
#include "engine/SpriteRenderer.h"

void BurstEffects::Register() {
    // What the flames' "Fireball" carries besides its animator.
    engine::SpriteRenderer::Register();
    engine::Animator::Register();
    IceCubeCrashHandler::Register();
    CopyCrackerHandler::Register();
    LadybugCrashHandler::Register();
    LightningCrashHandler::Register();
    WaterBombPangHandler::Register();
    // Both flame handlers also register Kestrel::SpriteAnim themselves, which is why it has no
    // line here.
    BurningBigHandler::Register();
    BurningSmallHandler::Register();
    ColorBottleCrashHandler::Register();
    ColorMineCrashHandler::Register();
    Zirk_LineBBParticle::Register();
    Zirk_ParticleKFAnimation::Register();
}
