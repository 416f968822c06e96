/*
 * Registers the component types that the pop-up templates carry, then points the puzzle's factory
 * slots at the concrete classes. Callers of the slots get interface pointers, so they need not
 * know which class stands behind them.
 */
#include "elements/PopupHandlers.h"

#include "elements/ClearAnimationHandler.h"
#include "elements/GuideAreaHandler.h"
#include "elements/JuiceExplosionHandler.h"
#include "elements/Zirk_COMPLIMENT.h"
#include "engine/SpriteRenderer.h"
#include "puzzle/IGuideAreaMarker.h"
#include "puzzle/PuzzlePopups.h"
#include "ui/widgets/WimbLazyTexture.h"

void PopupHandlers::Register() {
    // What the templates carry besides the handlers.
    engine::SpriteRenderer::Register();
    WimbLazyTexture::Register();
    Zirk_COMPLIMENT::Register();
    ClearAnimationHandler::Register();
    JuiceExplosionHandler::Register();
    GuideAreaHandler::Register();
    // The lambda captures nothing, so no object has to outlive Register. Its return type is
    // spelled out to turn the concrete pointer into the interface.
    PuzzlePopups::CreateCompliment = [](engine::SceneObject* parent, std::int32_t grade) -> IComplimentPopup* {
        return Zirk_COMPLIMENT::Create(parent, grade);
    };
    // The same class serves this pop-up too, through a separate factory that takes a shape instead
    // of a grade.
    PuzzlePopups::CreateMovesLeft = [](engine::SceneObject* parent, std::int32_t shape) -> IComplimentPopup* {
        return Zirk_COMPLIMENT::CreateMovesLeft(parent, shape);
    };
    PuzzlePopups::CreateClear = [](engine::SceneObject* parent) -> IClearPopup* {
        return ClearAnimationHandler::Create(parent);
    };
    IGuideAreaMarker::Create = [](engine::SceneObject* parent) -> IGuideAreaMarker* {
        return GuideAreaHandler::Create(parent);
    };
}
