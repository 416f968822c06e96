/*
 * Dresses and fades the splash of a burst bubble and flies the fruit piece thrown from it. Init of
 * the splash picks the colour's pictures, restarts the fade and calls CreatePieces, which fills a
 * piece's fields and then calls the piece's own Init. After that the two run apart, each in its
 * own Update while its mDisappear is true. The splash only stops fading, while the piece also
 * returns itself to the pool. Both share the curve field and its straight default.
 */
#include "elements/JuiceExplosionHandler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/AssetBundleManager.h"
#include "assets/AssetPoolSprite.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubblesFooter.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// A fade curve from a template: [[time, value, inTangent, outTangent], ...] (the tangents
// may be left out: 0).
template <class T>
void AddCurveField(engine::FieldTable& table) {
    table.Add("m_ColorCurve", [](engine::Component& component, const nlohmann::json& value,
                                 const engine::FieldContext& context) {
        auto* owner = dynamic_cast<T*>(&component);
        if (!owner || !value.is_array()) {
            context.Error("expected [[time, value, inTangent, outTangent], ...]");
            return false;
        }
        // Keys are gathered in a local list, so a malformed key leaves the component's present
        // curve untouched. For example, [[0, 0, 1, 1], [1, 1]] is accepted, the second key keeping
        // its default tangents, while [[0]] is refused.
        std::vector<engine::Keyframe> keys;
        for (const nlohmann::json& k : value) {
            if (!k.is_array() || k.size() < 2 || k.size() > 4 ||
                !std::all_of(k.begin(), k.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
                context.Error("expected [[time, value, inTangent, outTangent], ...]");
                return false;
            }
            engine::Keyframe key;
            key.time = k[0].get<float>();
            key.value = k[1].get<float>();
            if (k.size() > 2) key.inTangent = k[2].get<float>();
            if (k.size() > 3) key.outTangent = k[3].get<float>();
            keys.push_back(key);
        }
        owner->m_ColorCurve = engine::AnimationCurve(std::move(keys));
        return true;
    });
}

// The sprite renderer shows the atlas's sprite of that name; nothing when the atlas
// lacks it.
void ShowSprite(engine::SpriteRenderer& renderer, const char* atlas, const char* name) {
    const engine::Sprite* sprite = AssetPoolSprite::GetSprite(atlas, name);
    renderer.SetSpriteName(sprite ? sprite->name : std::string());
}

engine::Color White(float alpha) { return engine::Color{1, 1, 1, alpha}; }

}  // namespace

// ---- The splash ---------------------------------------------------------------------------

engine::AnimationCurve JuiceExplosionHandler::LinearFade() {
    // The tangents of 1 equal the slope between the two keys, which keeps the curve straight;
    // tangents of 0 would ease it in and out.
    return engine::AnimationCurve({engine::Keyframe{0, 0, 1, 1}, engine::Keyframe{1, 1, 1, 1}});
}

void JuiceExplosionHandler::Awake() {
    mTransformCache = &transform();
    if (m_ColorCurve.length() == 0) m_ColorCurve = LinearFade();
    pr2 = PembiesHandler::Child<engine::SpriteRenderer>(*this, "Sparks");
    pr3 = PembiesHandler::Child<engine::ParticleSystem>(*this, "WaterDrops");
}

void JuiceExplosionHandler::Init(std::int32_t color) {
    const bool dressed = color >= 0 && color < kColors;
    if (!dressed) FWDebugUtil::LogWarning("[JuiceExplosion] colour {0} is not 0 to 6: the splash is not dressed", color);
    // Falls back to 0 so that the index stays in range; the tables are read only when dressed is
    // true.
    const auto c = static_cast<std::size_t>(dressed ? color : 0);
    if (engine::SpriteRenderer* blot = pr2.Get(); blot && dressed) {
        ShowSprite(*blot, kAtlas, JuicesSprite[c]);
        blot->transform().SetLocalEulerZ(engine::Random::Range(0.0f, 360.0f));
        const float scale = engine::Random::Range(0.8f, 1.0f) * BubblesFooter::PixSpriteScale;
        blot->transform().SetLocalScale({scale, scale, scale});
    }
    if (engine::ParticleSystem* drops = pr3.Get(); drops && dressed)
        drops->SetSharedMaterial(Plumo::AssetBundleManager::ABLoadMaterial(WaterDropsMaterial[c]));
    engine::Transform& t = *mTransformCache;
    const float a = engine::Random::Range(0.0f, 360.0f) * kDegToRad;
    engine::Vector3 p = t.position();
    // Cosine and sine keep the step's length the same at each angle: 90 degrees moves the splash
    // by (0, 0.02).
    p.x += kNudge * std::cos(a);
    p.y += kNudge * std::sin(a);
    p.z = 0;
    t.SetPosition(p);
    // Despite its name, this flag switches the fade on. The life restarts at 0 because a pooled
    // splash still holds the time of its last use.
    mDisappear = true;
    mLife0 = 0;
    mLifeFade = engine::Random::Range(0.8f, 1.0f);
    // Comes after the nudge, because the piece takes its start from the splash's present position.
    if (dressed) CreatePieces(color);
}

void JuiceExplosionHandler::CreatePieces(std::int32_t colorIndex) {
    for (std::int32_t i = 0; i < COUNT; ++i) {
        // Spawned at the scene root and not under the splash, so the piece can outlive it.
        JuiceParabolaHandler* piece = JuiceParabolaHandler::Create(nullptr);
        if (!piece) continue;
        const engine::Vector3 at = mTransformCache->position();
        piece->mTransformCache->SetPosition(at);
        // These fields are set before Init, which reads mDropSize and mAlphaFade. mDropFall has to
        // be restored for each throw, since Update shrinks it while a piece fades.
        piece->mDisappear = true;
        piece->mSign = engine::Random::Range(-1.0f, 1.0f) < 0 ? -1.0f : 1.0f;
        piece->mDropFadeY = at.y;
        piece->mDropFall = 2;
        piece->mAlphaFade = 1;
        piece->mDropSize = BubblesFooter::PixSpriteScale;
        piece->Init(colorIndex, 0.56f, 1, 5);
    }
}

void JuiceExplosionHandler::Update() {
    if (!mDisappear) return;
    mLife0 += engine::Time::deltaTime();
    // With the straight curve, a life of 0.45 s out of 0.9 s gives alpha 0.5, and 0.9 s gives 0,
    // which ends the fade.
    const float alpha = mAlphaFade * (1 - m_ColorCurve.Evaluate(mLife0 / mLifeFade));
    if (engine::SpriteRenderer* blot = pr2.Get()) blot->SetColor(White(alpha));
    if (alpha < 0.0001f) mDisappear = false;
}

void JuiceExplosionHandler::RegisterFields(engine::FieldTable& table) { AddCurveField<JuiceExplosionHandler>(table); }

void JuiceExplosionHandler::Register() {
    engine::FieldTable::RegisterComponent<JuiceExplosionHandler>(kTypeName);
    JuiceParabolaHandler::Register();
}

// ---- The piece ----------------------------------------------------------------------------

const std::array<const char*, 35> JuiceParabolaHandler::JuiceSprite = {
    "piece-red-00.png",    "piece-red-01.png",    "piece-red-02.png",    "piece-red-03.png",    "piece-red-04.png",
    "piece-green-00.png",  "piece-green-01.png",  "piece-green-02.png",  "piece-green-03.png",  "piece-green-04.png",
    "piece-blue-00.png",   "piece-blue-01.png",   "piece-blue-02.png",   "piece-blue-03.png",   "piece-blue-04.png",
    "piece-yellow-00.png", "piece-yellow-01.png", "piece-yellow-02.png", "piece-yellow-03.png", "piece-yellow-04.png",
    "piece-pink-00.png",   "piece-pink-01.png",   "piece-pink-02.png",   "piece-pink-03.png",   "piece-pink-04.png",
    "piece-orange-00.png", "piece-orange-01.png", "piece-orange-02.png", "piece-orange-03.png", "piece-orange-04.png",
    "piece-purple-00.png", "piece-purple-01.png", "piece-purple-02.png", "piece-purple-03.png", "piece-purple-04.png"};

JuiceParabolaHandler* JuiceParabolaHandler::Create(engine::SceneObject* Parent) {
    engine::SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(Parent, kTemplate);
    return object ? object->GetComponent<JuiceParabolaHandler>() : nullptr;
}

void JuiceParabolaHandler::Awake() {
    mTransformCache = &transform();
    mSceneObject = &sceneObject();
    if (m_ColorCurve.length() == 0) m_ColorCurve = JuiceExplosionHandler::LinearFade();
}

void JuiceParabolaHandler::Init(std::int32_t colorIndex, float Speed, std::int32_t min, std::int32_t max) {
    // A pooled piece is handed out again: it is its own object once more.
    mSceneObject = &sceneObject();
    const float a = engine::Random::Range(-40.0f, 40.0f) * kDegToRad;
    // The angle is measured from the vertical, hence sine for x: 30 degrees at speed 0.56 gives
    // about (0.28, 0.48).
    mVelocity = engine::Vector3{std::sin(a), std::cos(a), 0} * Speed;
    mRollAngle = engine::Random::Range(-180.0f, 180.0f);
    mTransformCache->SetLocalScale({mDropSize, mDropSize, mDropSize});
    mSpriteRenderer = GCOptimize::X_GetComponent<engine::SpriteRenderer>(&sceneObject());
    engine::SpriteRenderer* renderer = mSpriteRenderer.Get();
    // Without a renderer the piece still flies and recycles itself, as its motion is already set.
    if (!renderer) return;
    const std::int32_t n = min == max ? 0 : engine::Random::Range(min, max);
    // Each colour owns five entries in a row: colour 1 with n = 3 gives 8, "piece-green-03.png".
    // The range 1 to 5 passed by CreatePieces leaves out the "-00" pictures.
    const std::int32_t index = n + colorIndex * 5;
    if (index >= 0 && index < static_cast<std::int32_t>(JuiceSprite.size()))
        ShowSprite(*renderer, kAtlas, JuiceSprite[static_cast<std::size_t>(index)]);
    renderer->sortingLayerName = kSortingLayer;
    renderer->SetColor(White(mAlphaFade));
}

void JuiceParabolaHandler::Update() {
    if (!mDisappear) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform& t = *mTransformCache;
    mRollAngle += ROT_SPEED * dt;
    t.SetLocalEulerZ(mSign * mRollAngle);
    engine::Vector3 p = t.position() + mVelocity * dt;
    p.z = 0;
    t.SetPosition(p);
    mVelocity.y -= dt * mDropFall;
    // No fade at or above the start height. Thrown straight up at 0.56 with a fall of 2, a piece
    // peaks about 0.08 higher after 0.28 s and fades only once it has dropped back past its start.
    if (p.y >= mDropFadeY) return;
    // With the straight curve, a drop of 0.3 gives e = 0.5 and, from a full alpha of 1, alpha 0.5.
    const float e = m_ColorCurve.Evaluate((mDropFadeY - p.y) / kFadeDepth);
    const float alpha = std::clamp(mAlphaFade * (1 - e), 0.0f, 1.0f);
    if (engine::SpriteRenderer* renderer = mSpriteRenderer.Get()) renderer->SetColor(White(alpha));
    // Shrinks the acceleration, not the speed, and compounds from frame to frame: e = 0.5 twice
    // takes 2 to 1 to 0.5. The downward speed already gained stays, so the piece keeps sinking
    // towards full fade.
    mDropFall = (1 - e) * mDropFall;
    if (alpha > 0.001f) return;
    mRollAngle = 0;
    // Cleared so that further updates return at once. The ref is dropped after the recycling, as
    // the object now belongs to the pool, and the next Init sets it again.
    mDisappear = false;
    TemplatePoolExtensions::GreenRecycle(mSceneObject.Get());
    mSceneObject = nullptr;
}

void JuiceParabolaHandler::RegisterFields(engine::FieldTable& table) { AddCurveField<JuiceParabolaHandler>(table); }

void JuiceParabolaHandler::Register() { engine::FieldTable::RegisterComponent<JuiceParabolaHandler>(kTypeName); }
