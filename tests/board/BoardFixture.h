// A board on the virtual clock: the asset index over a content directory holding the bubble
// widget's templates (tests/fixtures/board), the template pools, a board object with its
// draw layer, the default board metrics, and a puzzle context double that a test may
// register. Sounds played go to `mSounds`.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/AssetIndexFixture.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePool_ObjectsPool.h"
#include "board/BubbleSound.h"
#include "board/BubbleWidget.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "board/FlowParticleHandler.h"
#include "board/IPuzzleContext.h"
#include "elements/CopyCrackerHandler.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/UiSpriteAnimation.h"
#include "engine/UiToolkit.h"
#include "fixtures/board/TestCreature.h"

namespace board_test {

// The puzzle as the board sees it; its fields are what the getters give.
class PuzzleDouble : public IPuzzleContext {
public:
    // Both objects stay null until RegisterPuzzle creates them or a test assigns its own.
    engine::SceneObject* effect = nullptr;
    engine::SceneObject* great = nullptr;
    GAME_STATE state = PLAY;
    CrossBoard* board = nullptr;
    BubbleWidget* shot = nullptr;
    // Widgets reported through BossAIBubble_DeadGrid, in call order. The pointers are not owned,
    // so an entry may outlive its widget.
    std::vector<BubbleWidget*> dead;
    std::vector<std::string> events;
    // One slot for each anchor, null by default. GetItemAnchor uses the enumerator's number as the
    // index without a range check, so it must lie within 0 to 4.
    engine::SceneObject* anchors[5] = {};
    PuzzleRect touch{};

    engine::SceneObject* kEffectBoard() const override { return effect; }
    engine::SceneObject* kGreatBoard() const override { return great; }
    GAME_STATE mIsGameState() const override { return state; }
    PuzzleRect mTouchBoard() const override { return touch; }
    engine::SceneObject* GetItemAnchor(ItemAnchor anchor) const override {
        return anchors[static_cast<int>(anchor)];
    }
    CrossBoard* grid() const override { return board; }
    BubbleWidget* moveShooter() const override { return shot; }
    void CallOnEvent(const char* name) override { events.emplace_back(name); }
    void BossAIBubble_DeadGrid(BubbleWidget* widget) override { dead.push_back(widget); }
};

// The F1 level on `board`: rows from the bottom, the highest row 2, colours {3}.
inline void FillF1(CrossBoard& board) {
    const std::int32_t colors[] = {3};
    const BubbleData::Bubble bubbles[] = {{4, 2, 0, 0}, {5, 2, 1, 0}, {8, 2, 23, 0}, {4, 0, 2, 14}, {0, 0, 99, 0}};
    // Record y counts from the top while the row argument counts from the bottom, so y = 2 goes to
    // row 0 and y = 0 to row 2.
    for (const BubbleData::Bubble& b : bubbles) board.Create(b, colors, false, 0, 2 - b.y);
    // These two records are placed apart from the loop because they need a depth other than 0: 4
    // and 6. Their rows still follow 2 - y.
    board.Create(BubbleData::Bubble{0, 0, 0, 16}, colors, false, 4, 2);
    board.Create(BubbleData::Bubble{9, 2, 0, 26}, colors, false, 6, 0);
}

// Binary mode keeps the bytes as stored, without line-ending conversion. A file that cannot be
// opened gives an empty string, not an error.
inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// SetUp works in a fixed order: resources first, then metrics and component registration, then the
// managers, and the board last. A derived fixture that overrides SetUp or TearDown has to call
// these versions, since the static state they set is shared by the whole process.
class BoardFixture : public assettest::AssetIndexFixture {
protected:
    // At this target rate one frame stands for 0.01 seconds, so 100 calls to RunFrame cover one
    // second.
    static constexpr int kFps = 100;

    void SetUp() override {
        AssetIndexFixture::SetUp();
        engine::Application::SetTargetFrameRate(kFps);
        const std::filesystem::path fixture = std::filesystem::path(TARVEL_FIXTURES_DIR) / "board" / "Resources";
        // Each regular file is added under its path relative to the fixture directory, so
        // subfolders become part of the resource name. A missing directory makes the iterator
        // throw.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fixture))
            if (entry.is_regular_file())
                Resource(std::filesystem::relative(entry.path(), fixture).string(), ReadFile(entry.path()));
        // A widget template without its main layer.
        Resource("test/BubbleNoBBL.tpl", R"({"components": [{"type": "BubbleWidget"}], "children": [
            {"name": "BBL02", "components": [{"type": "UiSprite", "fields": {"depth": 5}}]}]})");
        // Runs while the board and the managers do not exist yet, so an override may add resources
        // but must not touch mBoard, which is still null.
        MoreResources();
        // TearDown restores these values by position, so the order here and the indexes there must
        // change together. Pix2ScrHeight is saved although SetUp leaves it alone, which undoes a
        // change made during a test.
        mSavedFooter = {BubblesFooter::PixelF, BubblesFooter::PixelSizeF, BubblesFooter::zoom, BubblesFooter::zoomTree,
                        BubblesFooter::Pix2ScrHeight};
        mSavedCoordinate = BubblesFooter::coordinate;
        BubblesFooter::PixelF = 60;
        BubblesFooter::PixelSizeF = 64;
        BubblesFooter::zoom = 1;
        BubblesFooter::zoomTree = 1;
        BubblesFooter::coordinate = Coordinate(10, 100);
        // A fixed seed makes every test start from the same random sequence, whatever ran before
        // it.
        engine::Random::InitState(7);
        // Component types are registered before the managers start and before AddComponent is
        // used, because the templates refer to components by type name, such as BubbleWidget.
        engine::UiToolkit::Register();
        BubbleWidget::Register();
        CrossBoard::Register();
        CopyCrackerHandler::Register();
        TestCreature::Register();
        engine::ParticleSystem::Register();
        FlowParticleHandler::Register();
        engine::UiSpriteAnimation::Register();
        // The callback captures this fixture, so TearDown must replace it before the fixture is
        // destroyed.
        BubbleSound::SetPlayer([this](std::int32_t id) { mSounds.push_back(id); });
        // Tests start without a puzzle context; those that need one call RegisterPuzzle.
        CrossBoard::RegisterPuzzleContext(nullptr, nullptr);
        Manager::Init();
        TemplateManager::Init();
        engine::SceneObject* object = engine::SceneObject::Create("board");
        mBoard = object->AddComponent<CrossBoard>();
        mBoard->drawBoard = engine::SceneObject::Create("drawBoard", object);
        mPuzzle.board = mBoard;
    }
    void TearDown() override {
        // The hooks are static and may point into this fixture or into test code, so they are
        // detached before anything is destroyed.
        CrossBoard::RegisterPuzzleContext(nullptr, nullptr);
        CrossBoard::RegisterBubbleEffects(nullptr);
        BubbleWidget::SetSetupHook({});
        BubbleSound::SetPlayer({});
        // The check allows for a test that has already removed the manager. Destruction is
        // immediate because no further frame is run here to complete a deferred one.
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        BubblesFooter::PixelF = mSavedFooter[0];
        BubblesFooter::PixelSizeF = mSavedFooter[1];
        BubblesFooter::zoom = mSavedFooter[2];
        BubblesFooter::zoomTree = mSavedFooter[3];
        BubblesFooter::Pix2ScrHeight = mSavedFooter[4];
        BubblesFooter::coordinate = mSavedCoordinate;
        AssetIndexFixture::TearDown();
    }

    // Resources a derived fixture adds before the asset index is built.
    virtual void MoreResources() {}

    // Registers the double with an owner object of its own; the owner is returned.
    engine::SceneObject* RegisterPuzzle() {
        // The effect and label objects are children of the owner, so the three form one hierarchy
        // that a test can handle through the returned object.
        engine::SceneObject* owner = engine::SceneObject::Create("puzzle");
        mPuzzle.effect = engine::SceneObject::Create("effects", owner);
        mPuzzle.great = engine::SceneObject::Create("labels", owner);
        CrossBoard::RegisterPuzzleContext(&mPuzzle, owner);
        return owner;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) mRuntime->RunFrame();
    }

    // Reads through the static pool, so it may be called only while the template manager is alive.
    // Comparing counts before and after an action shows whether widgets went back to the pool.
    static std::size_t HandedOut() { return TemplateManager::objectsPool->handedOutCount(); }

    // A record on the board through Create, at row `row`.
    BubbleWidget* Put(std::int32_t x, std::int32_t row, std::int32_t c, std::int32_t t, std::int32_t depth = 0) {
        // The record's own y stays 0 and the position comes from the separate row argument; the
        // colour list is empty.
        return mBoard->Create(BubbleData::Bubble(x, 0, c, t), {}, false, depth, row);
    }

    CrossBoard* mBoard = nullptr;
    PuzzleDouble mPuzzle;
    // Sound ids in the order played. Nothing here clears the list, so it covers the whole test
    // including SetUp.
    std::vector<std::int32_t> mSounds;

private:
    std::vector<float> mSavedFooter;
    Coordinate mSavedCoordinate;
};

}  // namespace board_test
