// The bubble board of the board tests over the demo's bubble widget, look templates, atlas
// and ice textures, with the looks registered and the per-type set-up installed. P is 64,
// F 60 and the row pitch 51.96; the widget's layers stand at depths 10, 11 and 12.
#pragma once

#include <filesystem>
#include <string>

#include "board/BoardFixture.h"
#include "elements/BubbleLooks.h"
#include "elements/BubbleSetup.h"
#include "engine/Animator.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace elements_test {

class BubbleSetupFixture : public board_test::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        BubbleLooks::Register();
        WimbLazyTexture::Register();
        engine::Animator::Register();
        BubbleSetup::Install();
    }
    void MoreResources() override {
        const std::filesystem::path demo = std::filesystem::path(TARVEL_DEMO_CONTENT) / "Resources";
        for (const char* folder : {"addons/pembies", "ui", "png"})
            for (const auto& entry : std::filesystem::recursive_directory_iterator(demo / folder))
                if (entry.is_regular_file())
                    Resource(std::filesystem::relative(entry.path(), demo).string(), board_test::ReadFile(entry.path()));
    }

    // A widget under the board bound to {x, y, c, t} with depth offset 0.
    BubbleWidget* Bind(std::int32_t t, std::int32_t c, std::int32_t x = 0, std::int32_t y = 0) {
        BubbleWidget* w = BubbleWidget::Create(&mBoard->sceneObject());
        EXPECT_NE(w, nullptr);
        if (w) w->SetData(std::make_shared<BubbleData::Bubble>(x, y, c, t), 0, 0);
        return w;
    }
};

}  // namespace elements_test
