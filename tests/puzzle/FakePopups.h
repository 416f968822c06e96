// Stand-ins for the pop-ups the puzzle makes through PuzzlePopups: while a FakePopups lives,
// every factory makes a FakePopup (an object with a "TEXT" child at scale 0.5, counting its
// plays) and keeps it; afterwards the factories are empty again.
#pragma once

#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "puzzle/PuzzlePopups.h"

namespace puzzle_test {

// Lets a test see what the puzzle asks of a pop-up without showing one. FakePopups installs three
// factories, each of which passes its arguments to Make; that stores a FakePopup in the shared
// list and hands the puzzle a borrowed pointer. The factories and the list are static, so only one
// FakePopups may live at a time.
struct FakePopup final : IComplimentPopup, IClearPopup {
    engine::SceneObject* object = engine::SceneObject::Create("popup");
    engine::SceneObject* text = engine::SceneObject::Create("TEXT");
    engine::SceneObject* parent = nullptr;
    const char* kind = "";
    std::int32_t shape = -1;
    int plays = 0;

    FakePopup() {
        text->SetParent(object, false);
        // Starts away from full size, so a test can tell that the puzzle set the scale itself.
        object->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    }
    engine::Transform& PopupTransform() override { return object->transform(); }
    engine::Transform* TextTransform() override { return &text->transform(); }
    void Play() override { ++plays; }
    void PlayHappyPop() override { ++plays; }
};

class FakePopups {
public:
    FakePopups() {
        PuzzlePopups::CreateCompliment = [](engine::SceneObject* parent, std::int32_t shape) -> IComplimentPopup* {
            return Make(parent, "compliment", shape);
        };
        PuzzlePopups::CreateMovesLeft = [](engine::SceneObject* parent, std::int32_t shape) -> IComplimentPopup* {
            return Make(parent, "moves left", shape);
        };
        // A clear pop-up has no shape, so -1 is recorded.
        PuzzlePopups::CreateClear = [](engine::SceneObject* parent) -> IClearPopup* {
            return Make(parent, "clear", -1);
        };
    }
    ~FakePopups() {
        PuzzlePopups::CreateCompliment = nullptr;
        PuzzlePopups::CreateMovesLeft = nullptr;
        PuzzlePopups::CreateClear = nullptr;
        // The objects go before the list is cleared: a FakePopup does not destroy its object, and
        // the list holds the pointers to them.
        for (auto& popup : made()) engine::Object::DestroyImmediate(popup->object);
        made().clear();
    }
    FakePopups(const FakePopups&) = delete;
    FakePopups& operator=(const FakePopups&) = delete;

    static std::vector<std::unique_ptr<FakePopup>>& made() {
        static std::vector<std::unique_ptr<FakePopup>> popups;
        return popups;
    }

private:
    static FakePopup* Make(engine::SceneObject* parent, const char* kind, std::int32_t shape) {
        auto popup = std::make_unique<FakePopup>();
        popup->parent = parent;
        popup->kind = kind;
        popup->shape = shape;
        made().push_back(std::move(popup));
        // The list holds unique_ptrs, so this pointer stays valid when later pop-ups make the
        // vector grow.
        return made().back().get();
    }
};

}  // namespace puzzle_test
