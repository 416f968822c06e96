// The creature fixture: the controller over the board fixture (DropFixture) with ten rows on
// screen, a burst recorder, and creatures attached to board bubbles the way the bubble's
// set-up attaches them (a body child with a sprite and a frame animation, the creature's
// bubble link, a reset). The clock runs at 100 frames a second.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "board/EffectsRecorder.h"
#include "engine/SceneObject.h"
#include "engine/UiSprite.h"
#include "engine/UiSpriteAnimation.h"
#include "masterdata/MBData.h"
#include "puzzle/DropFixture.h"

namespace creature_test {

class CreatureFixture : public puzzle_test::DropFixture {
protected:
    void SetUp() override {
        DropFixture::SetUp();
        mBoard->mDrawArea = {0, 0, 640, 520};
        CrossBoard::RegisterBubbleEffects(&mEffects);
    }
    void TearDown() override {
        Plumo::mb_data_monster_list::GetView().Reset(0);
        DropFixture::TearDown();
    }

    // `T` on the creature bubble `bubble`, its body child `body` (with `extra` children
    // under the body, each with a sprite and a frame animation).
    template <class T>
    T* Attach(BubbleWidget* bubble, const std::string& body, std::initializer_list<const char*> extra = {}) {
        engine::SceneObject* root = engine::SceneObject::Create("creature", &bubble->sceneObject());
        engine::SceneObject* b = engine::SceneObject::Create(body, root);
        b->AddComponent<engine::UiSprite>();
        b->AddComponent<engine::UiSpriteAnimation>();
        for (const char* name : extra) {
            engine::SceneObject* child = engine::SceneObject::Create(name, b);
            child->AddComponent<engine::UiSprite>();
            child->AddComponent<engine::UiSpriteAnimation>();
        }
        T* creature = root->AddComponent<T>();
        bubble->mBubbleEtc = root;
        creature->mBubbleParent = &bubble->sceneObject();
        creature->Reset();
        return creature;
    }

    // The monster table holding rows {id, health, cast, jump, cover}.
    static void Rows(std::initializer_list<std::array<std::int32_t, 5>> rows) {
        auto& view = Plumo::mb_data_monster_list::GetView();
        view.Reset(static_cast<std::int32_t>(rows.size()));
        for (const auto& r : rows) {
            auto row = std::make_unique<Plumo::mb_data_monster_list>();
            row->id = r[0];
            row->health = r[1];
            row->CastRound = r[2];
            row->JumpRound = r[3];
            row->CoverCount = r[4];
            view.Add(std::move(row));
        }
    }

    // A cell's local position on the board.
    static engine::Vector3 Home(BlockPoint cell) {
        engine::Vector3 p = BubblesFooter::coordinate.PuzzleToWorld(cell, true);
        p.z = 0;
        return p;
    }
    std::int32_t Type(std::int32_t x, std::int32_t y) const {
        const BubbleWidget* b = mBoard->Get(x, y);
        return b ? b->mBubbleInfo->t : -1;
    }
    std::int32_t Color(std::int32_t x, std::int32_t y) const {
        const BubbleWidget* b = mBoard->Get(x, y);
        return b ? b->mBubbleInfo->c : -1;
    }

    board_test::EffectsRecorder mEffects;
};

}  // namespace creature_test
