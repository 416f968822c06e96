// The puzzle fixtures.
//
// PuzzleFixture: the puzzle on the demo content: the demo asset index and template pools,
// the demo puzzle scene ("templates/puzzle") instantiated with its board stretched to 640,
// the controller and its board. UI events raised go to `mEvents`, puzzle sounds to
// `mSounds`; the define rows 521 (moves-left warning) and 522 (silver-key cap) have fixture
// values.
//
// BoardPuzzleFixture: a controller over the board fixture (tests/board/BoardFixture.h),
// the base of the match, aim and drop fixtures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/shell/UiEvents.h"
#include "assets/AssetBundleManager.h"
#include "assets/TemplateManager.h"
#include "board/BoardFixture.h"
#include "board/BubbleSound.h"
#include "board/BubbleWidget.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "elements/CopyCrackerHandler.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/UiToolkit.h"
#include "farm/GameDefine.h"
#include "foundation/log/FWStringBuilder.h"
#include "masterdata/MBData.h"
#include "platform/Jux3BundleArchive.h"
#include "puzzle/BubbleGlobal.h"
#include "puzzle/BubblePuzzle.h"
#include "support/DemoContent.h"
#include "support/TestSupport.h"
#include "engine/UiCamera.h"
#include "ui/widgets/StretchedSticker.h"

namespace puzzle_test {

struct UiEvent {
    std::string name;
    std::vector<std::string> args;
    int frame = 0;
};

class PuzzleFixture : public ::testing::Test {
protected:
    static constexpr int kFps = 100;
    static constexpr std::int32_t kMoveWarning = 5;  // define 521
    static constexpr std::int32_t kSilverCap = 3;    // define 522

    void SetUp() override {
        // Replacement files are looked at only when the res directory exists at start.
        std::filesystem::create_directories(mData.path() / "res" / "bubble-package");
        mDemo.Open(mData.path());
        engine::Application::SetTargetFrameRate(kFps);
        jux::Jux3BundleArchive::Install();
        engine::UiToolkit::Register();
        engine::SpriteRenderer::Register();
        BubblePuzzle::RegisterSceneTypes();
        CopyCrackerHandler::Register();
        mSavedCoordinate = BubblesFooter::coordinate;
        mSavedFooter = {BubblesFooter::PixelF, BubblesFooter::PixelSizeF, BubblesFooter::k_PixelF,
                        BubblesFooter::k_PixelSizeF, BubblesFooter::zoom};
        BubblesFooter::coordinate = Coordinate(10, 100);
        engine::Random::InitState(7);
        BubbleGlobal::ResetForTests();
        Defines({{521, std::to_string(kMoveWarning)}, {522, std::to_string(kSilverCap)}});
        UiEvents::SetSink([this](std::string_view name, UiEvents::Args args) {
            UiEvent event{std::string(name), {}, engine::Time::frameCount()};
            for (const FormatArg& arg : args) event.args.push_back(FWStringBuilder::Format("{0}", {&arg, 1}));
            mEvents.push_back(std::move(event));
        });
        BubbleSound::SetPlayer([this](std::int32_t id) { mSounds.push_back(id); });
        Plumo::AssetBundleManager::Init();
        TemplateManager::Init();
    }

    void TearDown() override {
        if (mHolder) engine::Object::DestroyImmediate(mHolder);
        mHolder = nullptr;
        CrossBoard::RegisterPuzzleContext(nullptr, nullptr);
        BubbleSound::SetPlayer({});
        UiEvents::SetSink({});
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::Time::SetTimeScale(1);
        Plumo::mb_data_define::GetView().Reset(0);
        GameDefine::Reset();
        BubbleGlobal::ResetForTests();
        BubblesFooter::coordinate = mSavedCoordinate;
        BubblesFooter::PixelF = mSavedFooter[0];
        BubblesFooter::PixelSizeF = mSavedFooter[1];
        BubblesFooter::k_PixelF = mSavedFooter[2];
        BubblesFooter::k_PixelSizeF = mSavedFooter[3];
        BubblesFooter::zoom = mSavedFooter[4];
        mDemo.Close();
    }

    // The define table of these rows (ascending ids).
    static void Defines(const std::vector<std::pair<std::int32_t, std::string>>& rows) {
        auto& view = Plumo::mb_data_define::GetView();
        view.Reset(static_cast<std::int32_t>(rows.size()));
        for (const auto& [id, value] : rows) {
            auto row = std::make_unique<Plumo::mb_data_define>();
            row->id = id;
            row->value = value;
            view.Add(std::move(row));
        }
    }

    // The demo puzzle scene, its board laid out at width 640; the controller.
    BubblePuzzle* MakePuzzle() {
        engine::StrongRef<engine::Template> tpl(Plumo::AssetBundleManager::Load<engine::Template>("templates/puzzle"));
        EXPECT_TRUE(tpl);
        if (!tpl) return nullptr;
        mHolder = engine::SceneObject::Create("holder");
        mHolder->SetActive(false);
        mRoot = tpl->Instantiate(mHolder);
        EXPECT_NE(mRoot, nullptr);
        if (!mRoot) return nullptr;
        // Awake, the board waits for its container's stretch; the container measures the
        // default screen through a UI camera (720 less its padding of 80 gives 640) at once,
        // as the level runner has it.
        if (!engine::UiCamera::FindForLayer(11)) engine::SceneObject::Create("uicamera")->AddComponent<engine::UiCamera>();
        mHolder->SetActive(true);
        mRoot->Find("Container")->GetComponent<StretchedSticker>()->DoStretched();
        mPuzzle = mRoot->GetComponent<BubblePuzzle>();
        mBoard = mPuzzle ? mPuzzle->grid.Get() : nullptr;
        return mPuzzle;
    }

    // A package of these levels, current under `name`.
    static void Package(std::vector<BubbleData::LEVEL> levels, std::string name = "TEST") {
        for (std::size_t i = 0; i < levels.size(); ++i) levels[i].num = static_cast<std::int32_t>(i);
        BubbleGlobal::mPackage = BubbleData::PACKAGE{std::move(levels)};
        BubbleGlobal::mPackageName = std::move(name);
    }
    static BubbleData::LEVEL Level(std::vector<BubbleData::Bubble> bubbles, std::int32_t moves = 3) {
        BubbleData::LEVEL level;
        level.bubbles = std::move(bubbles);
        level.boardCondition.color = {0, 1};
        level.boardCondition.startColor = {0, 1};
        level.boardCondition.starScore = {10, 20, 30};
        level.boardCondition.moveCount = moves;
        return level;
    }

    // A replacement package file "res/bubble-package/<file>".
    void PackageFile(const std::string& file, const std::string& text) {
        std::ofstream(mData.path() / "res" / "bubble-package" / file, std::ios::binary) << text;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine::Runtime::Current()->RunFrame();
    }
    // Frames until `done` holds, at most `limit`; the frames run.
    template <class F>
    int FramesUntil(F done, int limit = 2000) {
        int ran = 0;
        while (!done() && ran < limit) {
            Frames(1);
            ++ran;
        }
        return ran;
    }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const UiEvent& e : mEvents) names.push_back(e.name);
        return names;
    }

    // The widget at column x, board row y of a grid; none when empty.
    static BubbleWidget* At(const std::vector<CrossBoard::WidgetRef>& cells, const CrossBoard& board, std::int32_t x,
                            std::int32_t y) {
        const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(board.mBoardWidth) +
                                  static_cast<std::size_t>(x);
        return index < cells.size() ? cells[index].Get() : nullptr;
    }

    testsupport::TempDir mData{"puzzle"};
    testsupport::DemoContent mDemo;
    engine::SceneObject* mHolder = nullptr;
    engine::SceneObject* mRoot = nullptr;
    BubblePuzzle* mPuzzle = nullptr;
    CrossBoard* mBoard = nullptr;
    std::vector<UiEvent> mEvents;
    std::vector<std::int32_t> mSounds;

private:
    Coordinate mSavedCoordinate;
    std::vector<float> mSavedFooter;
};

// A controller over the board fixture, on the virtual clock: the controller on an object of
// its own ("puzzle") owning the board as its `grid`; its Awake makes it the live controller
// and the board's puzzle context. Sounds go to `mSounds` (the bubble sounds' route).
class BoardPuzzleFixture : public board_test::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        BeforeController();
        mBoard->Init();
        mOwner = engine::SceneObject::Create("puzzle");
        mPc = mOwner->AddComponent<BubblePuzzle>();
        mPc->grid = mBoard;
    }
    void TearDown() override {
        DestroyController();
        BoardFixture::TearDown();
    }
    // What must exist before the controller's object (objects update in creation order).
    virtual void BeforeController() {}
    // The template pools go first: pooled bubbles under the controller's anchors are theirs.
    void DestroyController() {
        CrossBoard::RegisterPuzzleContext(nullptr, nullptr);
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        if (mOwner) engine::Object::DestroyImmediate(mOwner);
        mOwner = nullptr;
        mPc = nullptr;
    }

    std::int32_t Count(std::int32_t sound) const {
        return static_cast<std::int32_t>(std::count(mSounds.begin(), mSounds.end(), sound));
    }

    engine::SceneObject* mOwner = nullptr;
    BubblePuzzle* mPc = nullptr;
};

}  // namespace puzzle_test
