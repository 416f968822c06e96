// Unconnected bubbles and the drop: after a match the bubbles that no longer hang from the
// ceiling leave the grid at once and are sorted into falling bubbles (with the cover and
// creator of their cell riding along), wing flights and item-plus collections; the match
// step later starts them all with Drop.
#include <algorithm>
#include <cmath>
#include <span>

#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleSound.h"
#include "board/BubbleState.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/ScopedList.h"
#include "engine/Random.h"
#include "engine/RoutineScheduler.h"
#include "engine/Runtime.h"
#include "puzzle/BubblePuzzle.h"
#include "puzzle/PuzzleHelpers.h"

namespace {

bool IsCountedInDropSound(std::int32_t type) {
    return type == BubbleType::Normal || type == BubbleType::LargeBalloon;
}

using puzzle::Recycle;

}  // namespace

std::int32_t BubblePuzzle::CountSound(std::int32_t count) {
    if (count > 11) return 604;
    if (count > 6) return 603;
    if (count > 0) return 601;
    return 0;
}

// ---- Sorting --------------------------------------------------------------------------------

void BubblePuzzle::GetUnlinkBubbles(CrossBoard::BubbleList& list) {
    CrossBoard* board = Board();
    if (!board) return;
    const std::int32_t first = list.Count();
    board->GetUnLinkBubble(list, mParkingState.mParkingPoint.y);
    // A board without bubbles changes nothing, the shooter included. Only an empty answer
    // needs the count: a board that yields unlinked bubbles is not empty.
    if (list.Count() == first && board->GetRemainCount() <= 0) return;
    for (std::int32_t i = first; i < list.Count(); ++i)
        if (BubbleWidget* w = list.Item(i)) w->mBubbleState = BubbleState::Drop;
    if (list.Count() == first || mShooterState != ShooterState::Wait) mShooterState = ShooterState::None;
}

void BubblePuzzle::SetUnlinkBubbles() {
    ScopedList<BubbleWidget*> list;
    GetUnlinkBubbles(*list);
    mMatchPump->SetUnlinkBubbles(list->ToVector());
}

void MatchPump::SetUnlinkBubbles(const std::vector<BubbleWidget*>& bubbles) {
    BubblePuzzle* pc = PC();
    CrossBoard* board = pc ? pc->Board() : nullptr;
    if (!pc || !board) return;
    pc->mComboScore.dropCount = static_cast<std::int32_t>(bubbles.size());
    // The map is this step's own, reused from turn to turn; the fall empties it. Each
    // bubble of the list is a new key, so an entry is only ever appended.
    puzzle::DropMap& map = mDropBubbles;
    map.reserve(map.size() + bubbles.size());
    for (BubbleWidget* u : bubbles) {
        if (!u) continue;
        const BubbleData::Bubble& info = *u->mBubbleInfo;
        const std::int32_t x = info.x;
        const std::int32_t y = info.y;
        const std::int32_t t = info.t;
        BubbleWidget* cover = board->GetCover(x, y);
        BubbleWidget* creator = board->GetCreator(x, y);
        // The riders of u's entry; none when u does not fall.
        puzzle::WidgetList* riders = nullptr;
        if (cover) {
            riders = &map.emplace_back(puzzle::WidgetRef(u), puzzle::WidgetList{puzzle::WidgetRef(cover)}).second;
        } else if (t == BubbleType::Normal) {
            // The common kind first: a Normal is neither a wing, a boss nor an item-plus kind.
            riders = &map.emplace_back(puzzle::WidgetRef(u), puzzle::WidgetList{}).second;
        } else if (t == BubbleType::Wing) {
            mWingBubbles.emplace_back(u);
        } else if (CrossBoard::IsBossAIBubble(info)) {
            // A dead boss goes nowhere: it leaves the grid and stays as its death left it.
            if (!CrossBoard::BossAIBubble_IsDead(u)) mWingBubbles.emplace_back(u);
        } else if (BubblePuzzle::IsItemPlusBubble(t)) {
            mItemPlusBubbles.emplace_back(u);
        } else {
            riders = &map.emplace_back(puzzle::WidgetRef(u), puzzle::WidgetList{}).second;
        }
        if (creator) {
            // A creator in the cell of a bubble that does not fall gets an entry of its own,
            // so it falls instead of staying drawn over an empty cell.
            if (riders)
                riders->emplace_back(creator);
            else
                map.emplace_back(puzzle::WidgetRef(creator), puzzle::WidgetList{});
        }
        board->Destroy(x, y, true);
        if (cover) board->DestroyCover(x, y);
        if (creator) board->DestroyCreator(x, y);
    }
}

// ---- Drop -----------------------------------------------------------------------------------

void BubblePuzzle::Drop(puzzle::DropMap& dropBubbles, puzzle::WidgetList& wingBubbles,
                        puzzle::WidgetList& itemPlusBubbles, TimeCallback returnTime) {
    CrossBoard* board = Board();
    if (!wingBubbles.empty()) {
        ScopedList<BlockPoint> points;
        if (board) board->GetEdgeBubblePointsInScreen(*points);
        AnimationWing(*points, wingBubbles);
    }
    while (!itemPlusBubbles.empty()) {
        if (BubbleWidget* item = itemPlusBubbles.front().Get()) {
            // The collection flight scores nothing; its end is that of every scoreless burst.
            StartRoutine(item->CoAnimationOvergo(1, false, BindComplete(&BubblePuzzle::CoAnimationMatch3CompleteFunc)),
                         "CoAnimationOvergo");
        }
        itemPlusBubbles.erase(itemPlusBubbles.begin());
    }
    if (!dropBubbles.empty())
        StartRoutine(CoDropBubble(dropBubbles, std::move(returnTime)), "CoDropBubble");
    else if (returnTime)
        returnTime(0);
}

namespace {

// The shared geometry of one bubble's fall: start and floor under the drop layer, and the
// fall's duration with its jitter.
struct FallPlan {
    engine::Vector3 p1;
    engine::Vector3 p2;
    float animationTime = 0;
};

FallPlan PlanFall(BubbleWidget* u, engine::SceneObject* parent) {
    if (parent) u->sceneObject().SetParent(parent, true);
    u->ParentHasChanged();
    FallPlan plan;
    plan.p1 = u->transform().localPosition();
    const float half = BubblesFooter::PixelF * 0.5f;
    plan.p2 = engine::Vector3{0, engine::Random::Range(0.0f, half), 0};
    // A start not above the floor takes the fixed time.
    const float distance = plan.p1.y - plan.p2.y;
    const float fall = distance > 0 ? BubbleWidget::GetDropTime(distance) : 0.7f;
    plan.animationTime = fall + engine::Random::Range(-0.015f, 0.015f);
    return plan;
}

// The scattered position of a fall's combo number below the bubble.
engine::Vector3 DropComboPosition(float worldX, engine::SceneObject* parent) {
    const float limit = 0.8f * BubblesFooter::PixWideRatio;
    const float x = std::clamp(worldX + engine::Random::Range(-0.6f, 0.6f), -limit, limit);
    const engine::Vector3 anchor = parent ? parent->transform().position() : engine::Vector3{0, 0, 0};
    return engine::Vector3{x, anchor.y + engine::Random::Range(0.2f, 0.4f), anchor.z};
}

// Starts one bubble's fall with the bubbles that ride on it (its cover and creator), and
// counts it into the turn's drop points and places. Gives the fall's duration.
float StartFall(BubblePuzzle& pc, BubbleWidget* u, std::span<BubbleWidget* const> riders, float t0,
                engine::SceneObject* parent, const BubbleWidget::Completion& callback) {
    std::erase_if(pc.mComboScore.matchBubbles, [u](const puzzle::WidgetRef& w) { return w.Get() == u; });
    const FallPlan plan = PlanFall(u, parent);
    pc.mComboScore.dropComboPositions.push_back(DropComboPosition(u->transform().position().x, parent));
    pc.mComboScore.dropScore += u->mDropScore;
    const auto fall = [&](BubbleWidget* a, const char* name) {
        pc.StartRoutine(pc.CoDropRoutine(a->CoAnimationDrop(t0, plan.animationTime, plan.p1, plan.p2, callback), a),
                        name);
    };
    for (BubbleWidget* a : riders) {
        if (!a) continue;
        if (parent) a->sceneObject().SetParent(parent, true);
        a->ParentHasChanged();
        fall(a, "CoDropRoutine");
    }
    fall(u, "CoDropRoutine2");
    return plan.animationTime;
}

}  // namespace

engine::Routine BubblePuzzle::CoDropBubble(puzzle::DropMap& dropBubbles, TimeCallback returnTime) {
    if (dropBubbles.empty()) {
        if (returnTime) returnTime(0);
        co_return;
    }
    std::int32_t dropCount = static_cast<std::int32_t>(dropBubbles.size());
    engine::SceneObject* parent = kDropPosition.Get();
    const BubbleWidget::Completion callback = [this](BubbleWidget* w, std::int32_t score) {
        CoDropBubbleCompleteFunc(w, score);
    };
    float t0 = 0.1f;
    float wait = 0;
    // The keys in the order SetUnlinkBubbles added them; the map empties as they start.
    puzzle::DropMap entries;
    entries.swap(dropBubbles);
    for (puzzle::DropEntry& entry : entries) {
        BubbleWidget* u = entry.first.Get();
        if (!u) {
            --dropCount;
            continue;
        }
        std::vector<BubbleWidget*> riders;
        riders.reserve(entry.second.size());
        for (const WidgetRef& rider : entry.second) riders.push_back(rider.Get());
        wait = StartFall(*this, u, riders, t0, parent, callback);
        if (!IsCountedInDropSound(u->mBubbleInfo->t)) --dropCount;
        t0 += 0.01f;
    }
    entries.clear();
    co_await engine::WaitForEndOfFrame{};
    if (returnTime) returnTime(t0);
    co_await engine::WaitForSeconds{wait};
    if (const std::int32_t sound = CountSound(dropCount)) PlaySound(sound);
}

engine::Routine BubblePuzzle::CoDropBubble(puzzle::WidgetList dropBubbles, TimeCallback returnTime) {
    if (dropBubbles.empty()) {
        if (returnTime) returnTime(0);
        co_return;
    }
    CrossBoard* board = Board();
    engine::SceneObject* parent = kDropPosition.Get();
    const BubbleWidget::Completion callback = [this](BubbleWidget* w, std::int32_t score) {
        CoDropBubbleCompleteFunc(w, score);
    };
    float t0 = 0.1f;
    float last = 0;
    for (const WidgetRef& ref : dropBubbles) {
        BubbleWidget* u = ref.Get();
        if (!u) continue;
        // The cover and the creator of its cell leave the board and ride with it.
        const std::int32_t x = u->mBubbleInfo->x;
        const std::int32_t y = u->mBubbleInfo->y;
        BubbleWidget* cover = board ? board->GetCover(x, y) : nullptr;
        if (cover) board->DestroyCover(x, y);
        BubbleWidget* creator = board ? board->GetCreator(x, y) : nullptr;
        if (creator) board->DestroyCreator(x, y);
        BubbleWidget* const riders[2] = {cover, creator};
        last = std::max(last, StartFall(*this, u, riders, t0, parent, callback) + t0);
        t0 += 0.01f;
    }
    dropBubbles.clear();
    co_await engine::WaitForEndOfFrame{};
    if (returnTime) returnTime(last - 0.1f);
}

engine::Routine BubblePuzzle::CoDropRoutine(engine::Routine dropRoutine, WidgetRef dropBubble) {
    return CoListedRoutine(std::move(dropRoutine), std::move(dropBubble), mDropRoutines);
}

engine::Routine BubblePuzzle::CoListedRoutine(engine::Routine routine, WidgetRef bubble, ListedRoutines& list) {
    const engine::RoutineHandle handle = StartRoutine(std::move(routine), "CoListedRoutine");
    if (!handle) co_return;
    list.emplace_back(handle, std::move(bubble));
    co_await engine::WaitWhile{[handle] {
        engine::Runtime* runtime = engine::Runtime::Current();
        return runtime && runtime->routines().IsRunning(handle);
    }};
    std::erase_if(list, [handle](const auto& entry) { return entry.first == handle; });
}

void BubblePuzzle::CoDropBubbleCompleteFunc(BubbleWidget* handler, std::int32_t score) {
    if (mIsGameState != GAME_STATE::PENDING) {
        mComboScore.score += score;
        RefreshScore();
    }
    Recycle(handler);
}
