/*
 * Draws a straight beam through a line renderer and animates its texture. Awake takes the renderer
 * and then checks its material; when the check fails, mLineRenderer is cleared, and drawing, frame
 * stepping and scrolling all end early on that empty reference. Update redraws the beam first and
 * then runs the texture animation chosen by mUVAnimType. OnDisable wipes the ends, so they must be
 * set again for the next use unless hinges supply them.
 */
#include "elements/Zirk_LineBBParticle.h"

#include <algorithm>

#include "engine/FieldTable.h"
#include "engine/Time.h"
#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/GameGlobal.h"

void Zirk_LineBBParticle::Awake() {
    mTrans = &transform();
    InitLineRenderer();
    SetupSeqFrame();
}

void Zirk_LineBBParticle::OnEnable() {
    // Growth starts only with a positive time, which keeps the division by mExtendTime in
    // MakeUpdateLine away from zero.
    if (mExtendTime > 0) mExtend = ExtendLine{};
    if (mUVAnimType == UVAnimation::SeqAnim) UpdateFrameIndex();
}

void Zirk_LineBBParticle::Update() {
    MakeUpdateLine();
    if (mUVAnimType == UVAnimation::SeqAnim)
        UpdateFrameIndex();
    else if (mUVAnimType == UVAnimation::Roll)
        UpdateScroll();
}

void Zirk_LineBBParticle::OnDisable() { Clear(); }

void Zirk_LineBBParticle::InitLineRenderer() {
    if (mLineRenderer) return;
    engine::LineRenderer* line = GetComponent<engine::LineRenderer>();
    if (!line) return;
    line->castShadows = false;
    line->receiveShadows = false;
    // MakeUpdateLine passes world points and also moves this object to their midpoint; in local
    // space that move would shift the beam.
    line->useWorldSpace = true;
    line->useLightProbes = false;
    line->probeAnchor = engine::Ref<engine::SceneObject>();
    mLineRenderer = line;
}

void Zirk_LineBBParticle::SetupSeqFrame() {
    if (engine::Material* material = ZirkSheetFrames::Setup(*this, mLineRenderer, kLogTag))
        ZirkSheetFrames::Show(*this, *material);
}

engine::Material* Zirk_LineBBParticle::SheetMaterial() const {
    engine::LineRenderer* line = mLineRenderer.Get();
    return line ? line->material() : nullptr;
}

void Zirk_LineBBParticle::UpdateFrameIndex() { ZirkSheetFrames::Step(*this, SheetMaterial(), mLoopType); }

void Zirk_LineBBParticle::UpdateScroll() {
    engine::Material* material = SheetMaterial();
    if (!material || !material->HasProperty("_MainTex")) return;
    const float dt = engine::Time::deltaTime();
    float* offset[2] = {&mRollOffset.x, &mRollOffset.y};
    float* sign[2] = {&mRollSign.x, &mRollSign.y};
    const float speed[2] = {rollSpeed.x, rollSpeed.y};
    for (int axis = 0; axis < 2; ++axis) *offset[axis] += speed[axis] * *sign[axis] * dt;
    switch (mLoopType) {
        case LoopType::Loop:
            // An axis that reaches the end restarts at exactly 0 and drops the excess: 1.03
            // becomes 0, not 0.03.
            for (float* o : offset)
                if (*o >= 1) *o = 0;
            // Undoes a reversal left by ping-pong, should the mode change while running.
            mRollSign = {1, 1};
            break;
        case LoopType::Once:
            for (float* o : offset)
                if (*o >= 1) *o = 1;
            mRollSign = {1, 1};
            break;
        case LoopType::PingPong:
            for (int axis = 0; axis < 2; ++axis) {
                // Offset 0.95 at speed 2 and a 0.05 s frame gives 1.05: it is set to 1 and the
                // sign flips, so the next such frame gives 0.9. The two axes turn independently.
                if (*offset[axis] > 1) {
                    *offset[axis] = 1;
                    *sign[axis] = -*sign[axis];
                }
                if (*offset[axis] < 0) {
                    *offset[axis] = 0;
                    *sign[axis] = -*sign[axis];
                }
            }
            break;
        default:
            break;
    }
    material->SetTextureOffset("_MainTex", mRollOffset);
}

void Zirk_LineBBParticle::MakeUpdateLine() {
    engine::LineRenderer* line = mLineRenderer.Get();
    if (!line) return;
    engine::Vector3 start;
    engine::Vector3 end;
    if (mIsUseHange) {
        engine::SceneObject* a = mStartHinge.Get();
        engine::SceneObject* b = mEndHinge.Get();
        if (a && b) {
            start = a->transform().position();
            end = b->transform().position();
        }
    } else {
        start = mStartPos;
        end = mEndPos;
    }
    if (start == mLastStartPos && end == mLastEndPos && !mExtend && mSegment == mLastSegment) return;

    mTrans->SetPosition((start + end) * 0.5f);
    const engine::Vector3 d = end - start;
    float length = d.Magnitude();
    // A beam of no length has no direction: it is drawn as a point at its start.
    const engine::Vector3 u = length > 0 ? d / length : engine::Vector3{};
    if (mExtend) {
        const float t = mExtend->mTime;
        mExtend->mTime += engine::Time::deltaTime();
        if (mExtend->mTime >= mExtendTime) mExtend.reset();
        // Uses the time before this frame's delta, so growth starts at length 0. With mExtendTime
        // 0.5 and frames of 0.25 s, the beam is drawn at 0 and then at half, the frame in which
        // mExtend is reset.
        length = length * t / mExtendTime;
    }
    const engine::Vector3 drawnEnd = start + u * length;

    if (mSegment < 1 && !mSegmentReported) {
        mSegmentReported = true;
        FWDebugUtil::LogWarning("{0}: segment count {1} below 1, one segment drawn",
                                GameGlobal::GetSceneObjectPath(&sceneObject()), mSegment);
    }
    const std::int32_t segments = std::max<std::int32_t>(mSegment, 1);
    mPoints.clear();
    for (std::int32_t i = 0; i <= segments; ++i)
        mPoints.push_back(start + u * (length * static_cast<float>(i) / static_cast<float>(segments)));
    line->SetPositions(mPoints);

    mLastStartPos = start;
    // The end as drawn is stored, not the target. The last growth frame is still short, so the
    // next comparison finds a difference and draws the full length.
    mLastEndPos = drawnEnd;
    mLastSegment = mSegment;
}

void Zirk_LineBBParticle::Roll0() {
    mRollOffset = {0, 0};
    mRollSign = {1, 1};
}

void Zirk_LineBBParticle::Clear() {
    Roll0();
    // Zero ends match zero last ends, so with no growth and an unchanged segment count the next
    // MakeUpdateLine returns early and the line stays empty.
    mStartPos = mEndPos = mLastStartPos = mLastEndPos = engine::Vector3{};
    if (engine::LineRenderer* line = mLineRenderer.Get()) line->SetPositionCount(0);
}

// Only settings are exposed here; the frame index, scroll offset, growth and mStartPos and mEndPos
// are run-time state.
void Zirk_LineBBParticle::RegisterFields(engine::FieldTable& table) {
    table.Add("mUVAnimType", &Zirk_LineBBParticle::mUVAnimType);
    table.Add("mLoopType", &Zirk_LineBBParticle::mLoopType);
    table.Add("rollSpeed", &Zirk_LineBBParticle::rollSpeed);
    table.Add("mInterval", &Zirk_LineBBParticle::mInterval);
    table.Add("mIsUseHange", &Zirk_LineBBParticle::mIsUseHange);
    table.Add("mStartHinge", &Zirk_LineBBParticle::mStartHinge);
    table.Add("mEndHinge", &Zirk_LineBBParticle::mEndHinge);
    table.Add("mSegment", &Zirk_LineBBParticle::mSegment);
    table.Add("mExtendTime", &Zirk_LineBBParticle::mExtendTime);
}

void Zirk_LineBBParticle::Register() {
    engine::LineRenderer::Register();
    engine::FieldTable::RegisterComponent<Zirk_LineBBParticle>(kTypeName);
}
