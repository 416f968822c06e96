// The juice splash of a matched coloured bubble (template "addons/pembies/JuiceExplosion";
// the board's match animation spawns it, calls Init with the colour and takes it back
// after 1 s) and the fruit piece it throws ("addons/pembies/FruitSprite").
//
// Init(colour 0 to 6: red, green, blue, yellow, pink, orange, purple):
//  - the blot (the sprite renderer of "Sparks") shows "juice1x1-<colour>.png" of atlas
//    "JUICES" at a random angle and a random scale of 0.8 to 1 times the sprite scale;
//  - the drops (the particle renderer of "WaterDrops") take the material
//    "gl-shader/PARTICLE/m_fx_piece_down1x1_<colour>";
//  - the splash moves by exactly 0.02 in a random direction, z 0;
//  - the blot fades: alpha = 1 - curve(life / lifeFade) with lifeFade 0.8 to 1 s, and the
//    fade stops once the alpha is below 0.0001;
//  - one piece is thrown.
// A missing child skips its dressing. A colour outside 0 to 6 is logged once per call and
// dresses nothing and throws nothing (the splash still moves and its blot still fades).
//
// The piece leaves upwards at 0.56 units a second, tilted by up to 40 degrees, spins at
// 180 degrees a second, falls at 2 units a second squared, and shows a random piece
// "piece-<colour>-01.png" to "-04.png" of atlas "FRUITS" in the sorting layer
// "FruitEffect". Below its start height it fades by curve(drop / 0.6) and its fall slows by
// the same factor; once its alpha is 0.001 or less it goes back to its pool by itself.
//
// The two fade curves ("m_ColorCurve": [[time, value, inTangent, outTangent], ...]) are
// template fields; without one the curve runs straight from 0 at 0 to 1 at 1.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"

namespace engine {
class FieldTable;
}

class JuiceExplosionHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "JuiceExplosionHandler";
    static constexpr const char* kAtlas = "JUICES";
    static constexpr std::int32_t COUNT = 1;
    static constexpr std::int32_t kColors = 7;
    static constexpr std::array<const char*, 7> JuicesSprite = {
        "juice1x1-red.png",  "juice1x1-green.png",  "juice1x1-blue.png",  "juice1x1-yellow.png",
        "juice1x1-pink.png", "juice1x1-orange.png", "juice1x1-purple.png"};
    static constexpr std::array<const char*, 7> WaterDropsMaterial = {
        "gl-shader/PARTICLE/m_fx_piece_down1x1_red",    "gl-shader/PARTICLE/m_fx_piece_down1x1_green",
        "gl-shader/PARTICLE/m_fx_piece_down1x1_blue",   "gl-shader/PARTICLE/m_fx_piece_down1x1_yellow",
        "gl-shader/PARTICLE/m_fx_piece_down1x1_pink",   "gl-shader/PARTICLE/m_fx_piece_down1x1_orange",
        "gl-shader/PARTICLE/m_fx_piece_down1x1_purple"};
    static constexpr float kNudge = 0.02f;

    void Init(std::int32_t color);
    void CreatePieces(std::int32_t colorIndex);

    engine::Ref<engine::SpriteRenderer> pr2;
    engine::Ref<engine::ParticleSystem> pr3;
    engine::Transform* mTransformCache = nullptr;
    engine::AnimationCurve m_ColorCurve;
    float mLife0 = 0;
    float mLifeFade = 1;
    float mAlphaFade = 1;
    bool mDisappear = false;

    static void RegisterFields(engine::FieldTable& table);
    static void Register();

    // The straight curve from 0 at 0 to 1 at 1 that a template without its own gets.
    static engine::AnimationCurve LinearFade();

protected:
    void Awake() override;
    void Update() override;
};

class JuiceParabolaHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "JuiceParabolaHandler";
    static constexpr const char* kTemplate = "addons/pembies/FruitSprite";
    static constexpr const char* kAtlas = "FRUITS";
    static constexpr const char* kSortingLayer = "FruitEffect";
    static constexpr float ROT_SPEED = 180;
    // The height below its start over which a piece fades out.
    static constexpr float kFadeDepth = 0.6f;
    // Five pieces per colour, in the colour order of JuiceExplosionHandler.
    static const std::array<const char*, 35> JuiceSprite;

    // A piece under `Parent` (none: the scene root); none when nothing was spawned.
    static JuiceParabolaHandler* Create(engine::SceneObject* Parent);

    // The launch: `Speed` upwards within 40 degrees, spin, scale, sprite n of the colour
    // (n from min to max - 1; 0 when they are equal), layer and colour.
    void Init(std::int32_t colorIndex, float Speed, std::int32_t min, std::int32_t max);

    bool mDisappear = false;
    float mRollAngle = 0;
    float mDropFall = 4;
    float mDropSize = 1;
    float mAlphaFade = 1;
    float mDropFadeY = 0;
    engine::Vector3 mVelocity{0, 0, 0};
    float mSign = 1;
    engine::Transform* mTransformCache = nullptr;
    engine::Ref<engine::SceneObject> mSceneObject;
    engine::AnimationCurve m_ColorCurve;
    engine::Ref<engine::SpriteRenderer> mSpriteRenderer;

    static void RegisterFields(engine::FieldTable& table);
    static void Register();

protected:
    void Awake() override;
    void Update() override;
};
