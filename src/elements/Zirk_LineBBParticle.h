// A straight beam between two world points, drawn by the line renderer on the same object
// (the lightning and colour-mine bursts set its ends). The beam can grow from its start to
// its end after each enable, and its texture either scrolls or steps through a sprite
// sheet (ZirkSheetFrames). Its material must be a sheet material, whatever the texture
// animation: one that is not switches the beam off for the life of the object, with the
// error logged once when the object is created.
//
// Every frame the beam is redrawn, unless its ends, its segment count and its growth are
// as last drawn: the object moves to the midpoint and the line gets mSegment + 1 equally
// spaced world points. A beam of zero length is drawn as a point at its start. A segment
// count below 1 draws one segment (logged once per object). Disabling clears the ends, the
// last drawn beam, the scroll and the points, so a pooled beam starts empty.
//
// Sheet frames run on the real time since start-up; scrolling and growth on the frame's
// scaled delta time.
//
// Template fields: "mUVAnimType" (0 none, 1 roll, 2 sheet), "mLoopType" (0 once,
// 1 ping-pong, 2 loop), "rollSpeed" ([x, y] per second), "mInterval", "mIsUseHange",
// "mStartHinge" and "mEndHinge" ({"ref": path}), "mSegment", "mExtendTime".
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "elements/ZirkSheetFrames.h"
#include "engine/Component.h"
#include "engine/LineRenderer.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

class Zirk_LineBBParticle : public engine::Component {
public:
    static constexpr const char* kTypeName = "Zirk_LineBBParticle";
    static constexpr const char* kLogTag = "[LineBBParticle]";

    enum class UVAnimation : std::uint8_t { None = 0, Roll = 1, SeqAnim = 2 };
    using LoopType = ZirkSheetFrames::LoopType;

    // A growth in progress: seconds grown so far.
    struct ExtendLine {
        float mTime = 0;
    };

    engine::Transform* mTrans = nullptr;
    // None when the material does not qualify: the beam is off.
    engine::Ref<engine::LineRenderer> mLineRenderer;
    UVAnimation mUVAnimType = UVAnimation::None;
    LoopType mLoopType = LoopType::Once;
    engine::Vector2 rollSpeed{0, 0};
    float mInterval = 0.5f;
    std::int32_t mFrameMaxIndex = 0;
    std::int32_t mCurIndex = 0;
    std::int32_t mDirection = 1;
    float mNextTime = 0;
    bool mIsUseHange = false;
    engine::Ref<engine::SceneObject> mStartHinge;
    engine::Ref<engine::SceneObject> mEndHinge;
    std::int32_t mSegment = 2;
    float mExtendTime = 0;
    engine::Vector3 mStartPos;
    engine::Vector3 mEndPos;
    std::optional<ExtendLine> mExtend;
    engine::Vector2 mRollOffset{0, 0};
    engine::Vector2 mRollSign{1, 1};
    engine::Vector3 mLastStartPos;
    engine::Vector3 mLastEndPos;
    std::int32_t mLastSegment = 2;

    // Takes the object's line renderer when none is held: no shadows cast or received,
    // world-space points, no light probes, no probe anchor.
    void InitLineRenderer();
    // Checks the material and starts the sheet at frame 0.
    void SetupSeqFrame();
    // Redraws the beam when its ends, segment count or growth changed.
    void MakeUpdateLine();
    void UpdateFrameIndex();
    void UpdateScroll();
    // The scroll back to offset zero, signs forward.
    void Roll0();
    // Roll0; both ends and the last drawn ends zero; no points.
    void Clear();

    static void RegisterFields(engine::FieldTable& table);
    // Registers the component type (and the line renderer's).
    static void Register();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Material* SheetMaterial() const;

    bool mSegmentReported = false;
    // The points of the last redraw, kept so a growing beam does not allocate every frame.
    std::vector<engine::Vector3> mPoints;
};
