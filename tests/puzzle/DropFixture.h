// The controller over the board fixture (BoardPuzzleFixture), for the drop, the combos,
// the star bar and the level end: its drop, effect and next-shooter anchors, a star bar, and the
// UI events it raises recorded as "NAME" or "NAME arg". Sounds go to mSounds; the clock
// runs at 100 frames a second.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "foundation/shell/UiEvents.h"
#include "board/BubbleType.h"
#include "engine/UiProgressBar.h"
#include "engine/UiSprite.h"
#include "puzzle/BubblePuzzle.h"
#include "puzzle/BubbleProgress.h"
#include "puzzle/PuzzleFixture.h"

namespace puzzle_test {

class DropFixture : public BoardPuzzleFixture {
protected:
    void SetUp() override {
        BoardPuzzleFixture::SetUp();
        Resource("addons/pembies/StarExplosion.tpl", R"({"components": []})");
        Resource("addons/pembies/PS_StarABTrail.tpl", R"({"components": []})");
        mPuzzle = mPc;
        mPuzzle->kDropPosition = engine::SceneObject::Create("drop", mOwner);
        mPuzzle->kEffectBoard = engine::SceneObject::Create("effects", mOwner);
        mPuzzle->kGreatBoard = engine::SceneObject::Create("labels", mOwner);
        mPuzzle->kNextPosition = engine::SceneObject::Create("next", mOwner);
        mPuzzle->kRibbonControl = engine::SceneObject::Create("ribbon", mOwner);
        mPuzzle->kRibbonControl->SetActive(false);
        mPuzzle->mIsGameState = BubblePuzzle::GAME_STATE::PLAY;
        UiEvents::SetSink([this](std::string_view name, UiEvents::Args args) {
            std::string line(name);
            for (const FormatArg& arg : args)
                if (const auto* i = std::get_if<std::int64_t>(&arg.value())) line += " " + std::to_string(*i);
            mEvents.push_back(line);
        });
    }
    void TearDown() override {
        UiEvents::SetSink({});
        BoardPuzzleFixture::TearDown();
    }

    // The star bar under the controller, with three markers and three star objects.
    BubbleProgress* AddProgress(const std::vector<std::int32_t>& thresholds) {
        engine::SceneObject* object = engine::SceneObject::Create("PROGRESS", mOwner);
        auto* progress = object->AddComponent<BubbleProgress>();
        progress->kPROGRESS = engine::SceneObject::Create("bar", object)->AddComponent<engine::UiProgressBar>();
        progress->kGAINSTAR = engine::SceneObject::Create("GAINSTAR", object);
        progress->kStarBoard = engine::SceneObject::Create("StarBoard", object);
        for (int i = 1; i <= 3; ++i) {
            const std::string name = "STAR-" + std::to_string(i);
            engine::SceneObject::Create(name, progress->kGAINSTAR.Get())->AddComponent<engine::UiSprite>();
            engine::SceneObject::Create(name, progress->kStarBoard.Get())->AddComponent<engine::UiSprite>();
        }
        progress->Init(thresholds);
        mPuzzle->mBubProgress = progress;
        return progress;
    }

    // Runs frames until `seconds` of the clock have passed (100 frames a second).
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * kFps + 0.5f)); }

    // The unlinked bubbles of the board sorted into the match step, then dropped; the
    // report time is kept in mReported (-1 until it comes).
    void SortAndDrop() {
        mPuzzle->SetUnlinkBubbles();
        MatchPump& pump = *mPuzzle->mMatchPump;
        mPuzzle->Drop(pump.mDropBubbles, pump.mWingBubbles, pump.mItemPlusBubbles,
                      [this](float t) { mReported = t; });
    }

    std::int32_t CountEvents(const std::string& line) const {
        return static_cast<std::int32_t>(std::count(mEvents.begin(), mEvents.end(), line));
    }

    BubblePuzzle* mPuzzle = nullptr;  // the controller (mPc)
    std::vector<std::string> mEvents;
    float mReported = -1;
};

}  // namespace puzzle_test
