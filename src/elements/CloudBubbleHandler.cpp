/*
 * Shows a cloud sprite and keeps it bobbing until the handler is disabled. SetSprite picks the
 * picture, and Play starts a routine that waits a random moment and then leaves an endless tween
 * sequence running. The routine ends at that point, so stopping routines does not stop the bob;
 * OnDisable does that through the tween id.
 */
#include "elements/CloudBubbleHandler.h"

#include "assets/RoutineTool.h"
#include "board/BubbleSprite.h"
#include "elements/PembiesHandler.h"
#include "engine/Ease.h"
#include "engine/FieldTable.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"

namespace {
constexpr float kTurn = 5.0f;       // degrees either way
constexpr float kHalfLoop = 1.2f;   // one turn
constexpr float kSquash = 0.6f;     // one squash or release
constexpr float kSquashY = 0.92f;
}  // namespace

CloudBubbleHandler* CloudBubbleHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<CloudBubbleHandler>(parent2, kTemplate);
}

void CloudBubbleHandler::Awake() {
    mCloudSprite = PembiesHandler::Child<engine::UiSprite>(*this, "BBL");
    mTrans = &transform();
}

// Play has to follow the enabling, because a routine started earlier is stopped here.
void CloudBubbleHandler::OnEnable() {
    StopAllRoutines();
    mTrans = &transform();
}

void CloudBubbleHandler::OnDisable() {
    // The id is built from the instance id, so this reaches the same tweens the routine started
    // and leaves other clouds' alone.
    const engine::TweenId id(TweenIdText());
    engine::Tweens::Complete(id);
    engine::Tweens::Kill(id);
}

std::string CloudBubbleHandler::TweenIdText() const {
    return std::string(GCOptimize::X_IntToString(GetInstanceID())) + kTweenSuffix;
}

void CloudBubbleHandler::SetSprite(const BubbleData::Bubble& bubbleInfo) {
    engine::UiSprite* cloud = PembiesHandler::Required(mCloudSprite, *this, "BBL");
    if (!cloud) return;
    cloud->SetSpriteName(std::string(BubbleSprite::GetUri(bubbleInfo.t)));
    // Comes after the name is set, since the native size is that of the sprite now shown.
    cloud->MakePixelPerfect();
    cloud->sceneObject().SetActive(true);
}

void CloudBubbleHandler::Play() { PembiesHandler::Play(*this, kRoutineName, CoCloudAnimation()); }

engine::Routine CloudBubbleHandler::CoCloudAnimation() {
    const engine::TweenId id(TweenIdText());
    engine::Tweens::Complete(id);
    // The array is shared by all clouds, but each start writes the same five pointers, so
    // refilling it while another cloud is waiting changes nothing.
    CloudArrayYieldWait = {&RoutineTool::waitForSeconds_0_12, &RoutineTool::waitForSeconds_0_15,
                           &RoutineTool::waitForSeconds_0_2, &RoutineTool::waitForSeconds_0_42,
                           &RoutineTool::waitForSeconds_1};
    // Gives an index from 0 to 4; this relies on the integer Range leaving out its upper bound.
    const int index = engine::Random::Range(0, static_cast<int>(CloudArrayYieldWait.size()));
    co_await *CloudArrayYieldWait[static_cast<std::size_t>(index)];

    engine::UiSprite* cloud = PembiesHandler::Required(mCloudSprite, *this, "BBL");
    if (!cloud) co_return;
    engine::Transform& t = cloud->transform();
    // The loop begins at the angle where its last turn ends, so the restart shows no jump.
    t.SetLocalRotation(engine::Quaternion::AngleZ(kTurn));
    const auto turn = [&t](float degrees) {
        return engine::Tweens::LocalRotateQuaternion(t, engine::Quaternion::AngleZ(degrees), kHalfLoop)
            ->SetEase(engine::Ease::InOutQuad);
    };
    const auto squash = [&t](float y) { return engine::Tweens::Scale(t, engine::Vector3{1, y, 1}, kSquash); };
    engine::Sequence* bob = engine::Tweens::CreateSequence();
    bob->SetId(id)->SetLoops(-1, engine::LoopType::Restart);
    // The turns start at 0 and 1.2 s, the squashes and releases at 0, 0.6, 1.2 and 1.8 s, and both
    // tracks end at 2.4 s. Keep two kHalfLoop equal to four kSquash; otherwise the shorter track
    // stands still until the loop restarts.
    bob->Insert(0, turn(-kTurn));
    bob->Insert(kHalfLoop, turn(kTurn));
    bob->Insert(0, squash(kSquashY));
    bob->Insert(kSquash, squash(1));
    bob->Insert(2 * kSquash, squash(kSquashY));
    bob->Insert(3 * kSquash, squash(1));
    bob->Play();
}

void CloudBubbleHandler::Register() { engine::FieldTable::RegisterComponent<CloudBubbleHandler>(kTypeName); }
