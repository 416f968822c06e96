// The floating money label on the virtual clock (100 frames a second) with the demo's three
// curves: its text, the 14-frame drift (at most 4 sideways, 8 up), the anchor reset after
// the frame of Init, its depth, the curves at t, its 0.82 s life and the pause.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetIndexFixture.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePoolExtensions.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UiLabel.h"
#include "engine/UiPanel.h"
#include "engine/UiToolkit.h"
#include "farm/agents/EntityScript.h"
#include "farm/save/MoneyChanger.h"
#include "farm/scene/TrafficScene.h"
#include "masterdata/MBData.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Starts the label from its own Update, so that Init runs inside a frame as the farm's pay
// steps do.
class Payer : public engine::Component {
public:
    MoneyChanger* label = nullptr;
    EntityScript* agent = nullptr;
    std::int64_t amount = 0;

protected:
    void Update() override {
        if (!label) return;
        label->Init(agent, amount);
        label = nullptr;
    }
};

class MoneyChangerTest : public assettest::AssetIndexFixture {
protected:
    void SetUp() override {
        AssetIndexFixture::SetUp();
        engine::Application::SetTargetFrameRate(100);
        engine::UiToolkit::Register();
        MoneyChanger::Register();
        Resource("addons/pembies/MoneyChanger.tpl", R"({"components": [
            {"type": "UiPanel", "fields": {"depth": 20}}, {"type": "MoneyChanger"}],
          "children": [{"name": "TEXT", "components": [{"type": "UiLabel", "fields": {"fontSize": 22, "depth": 2}}]}]})");
        Manager::Init();
        TemplateManager::Init();
        TrafficScene::ResetStatics();
        engine::Random::InitState(3);
        Curves({{100013, {"0,0,0,0", "1,40,0,0"}}, {100014, {"0,1,0,0", "0.5,1.2,0,0", "1,1,0,0"}},
                {100015, {"0,1,0,0", "1,0,0,0"}}});
    }
    void TearDown() override {
        Plumo::mb_data_curve_list::GetView().Reset(0);
        TrafficScene::ResetStatics();
        engine::Time::SetTimeScale(1);
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        AssetIndexFixture::TearDown();
    }

    static void Curves(const std::vector<std::pair<std::int32_t, std::vector<std::string>>>& rows) {
        auto& view = Plumo::mb_data_curve_list::GetView();
        view.Reset(static_cast<std::int32_t>(rows.size()));
        for (const auto& [id, values] : rows) {
            auto row = std::make_unique<Plumo::mb_data_curve_list>();
            row->id = id;
            row->Values = std::make_shared<const std::vector<std::string>>(values);
            view.Add(std::move(row));
        }
    }

    // A label spawned under a parent and started by an agent standing at `anchor`.
    MoneyChanger* Start(Vector3 anchor, std::int64_t amount) {
        SceneObject* parent = SceneObject::Create("content");
        EntityScript* agent = SceneObject::Create("agent", parent)->AddComponent<EntityScript>();
        agent->transform().SetLocalPosition(anchor);
        SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(parent, TrafficScene::kMoneyChangerUri);
        if (!object) return nullptr;
        MoneyChanger* label = object->GetComponent<MoneyChanger>();
        Payer* payer = parent->AddComponent<Payer>();
        payer->label = label;
        payer->agent = agent;
        payer->amount = amount;
        return label;
    }
    void Frame() { mRuntime->RunFrame(); }
};

TEST_F(MoneyChangerTest, TheLabelDriftsRisesAndFadesFor082Seconds) {
    MoneyChanger* label = Start(Vector3(100, 50, 0), 25);
    ASSERT_NE(label, nullptr);
    engine::Transform& t = label->transform();
    engine::UiLabel* text = label->mMoneyText.Get();
    ASSERT_NE(text, nullptr);

    Frame();  // Init's frame: the label is not put back at its anchor yet
    EXPECT_EQ(text->text(), "+25");
    EXPECT_EQ(text->color(), engine::Color(0, 1, 0, 1));
    EXPECT_EQ(text->fontSize(), 22);
    EXPECT_GE(label->OffsetX, -4.0f);
    EXPECT_LE(label->OffsetX, 4.0f);
    EXPECT_GE(label->OffsetY, 0.0f);
    EXPECT_LE(label->OffsetY, 8.0f);
    EXPECT_NEAR(t.localPosition().x, label->OffsetX / 14, 1e-4f) << "from where it was spawned";

    const float startTime = label->mStartTime;
    auto curve = [](std::int32_t id, float at) { return Plumo::mb_data_curve_list::Find(id)->GetCurve()->Evaluate(at); };
    for (int frame = 2; frame <= 82; ++frame) {
        Frame();
        ASSERT_TRUE(label->sceneObject().activeSelf()) << frame;
        const float at = (engine::Time::time() - startTime) / 0.82f;
        const int steps = std::min(frame, 14);
        const Vector3 p = t.localPosition();
        EXPECT_NEAR(p.x, 100 + label->OffsetX * steps / 14, 1e-3f) << frame;
        EXPECT_NEAR(p.y, 50 + curve(100013, at) + label->OffsetY * steps / 14, 1e-3f) << frame;
        EXPECT_NEAR(t.localScale().x, curve(100014, at), 1e-5f) << frame;
        EXPECT_NEAR(label->mCanvasGroup->alpha(), curve(100015, at), 1e-5f) << frame;
        EXPECT_EQ(text->depth(), static_cast<int>(std::ceil(-0.666f - 50)) + 2) << "lower labels in front";
    }
    // The drift ended after 14 frames at the drawn offsets; the rise is near its top.
    EXPECT_NEAR(label->mMoveAll.x, label->OffsetX, 1e-4f);
    EXPECT_NEAR(label->mMoveAll.y, label->OffsetY, 1e-4f);
    EXPECT_EQ(label->mCurrentMoveCount, 0);
    EXPECT_GT(t.localPosition().y - 50 - label->OffsetY, 39.9f);

    Frame();  // 0.82 s after the start (within a float's rounding): back to the pool
    Frame();
    EXPECT_FALSE(label->sceneObject().activeSelf());
}

TEST_F(MoneyChangerTest, ThePausedFarmHoldsTheLabel) {
    MoneyChanger* label = Start(Vector3(0, 0, 0), 7);
    ASSERT_NE(label, nullptr);
    Frame();
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_TRUE(label->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(label->mSpacePercent, 0.0f);
    engine::Time::SetTimeScale(1);
    for (int i = 0; i < 84; ++i) Frame();
    EXPECT_FALSE(label->sceneObject().activeSelf());
}

TEST_F(MoneyChangerTest, DepthIsTheTemplateDepthPlusTheValue) {
    MoneyChanger* label = Start(Vector3(0, 0, 0), 1);
    ASSERT_NE(label, nullptr);
    label->SetDepth(-7);
    EXPECT_EQ(label->mMoneyText->depth(), -5);
}

}  // namespace
