// Placing the board on screen: when the board object is created it finds its parts and
// runs the layout now or after its container's stretch; DoSticker reads the scene, runs the
// arithmetic (BoardLayout) and writes the results.
#include "board/BoardLayout.h"
#include "board/BoardStickerParts.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "engine/UiPanel.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

// Places the board by reading marker heights and the container's stretched width, computing a
// layout, and storing the results in the board, in BubblesFooter and in scene transforms. Awake
// looks up the parts; if the container's sticker has already started, the layout runs at once,
// otherwise it is registered to run after the stretch. Parts are kept as component references and
// cast to their interfaces when used. A missing required part or a rejected layout ends the pass
// before any result is written.
template <class I>
engine::Component* FindPart(const engine::SceneObject* object) {
    I* part = object ? object->GetComponent<I>() : nullptr;
    return dynamic_cast<engine::Component*>(part);
}

// Gives null both for an empty reference and for a component that lacks the interface, so callers
// need one test.
template <class I>
I* As(const engine::Ref<engine::Component>& component) {
    return dynamic_cast<I*>(component.Get());
}

}  // namespace

void CrossBoard::Awake() {
    InitPlacement();
}

void CrossBoard::InitPlacement() {
    mTrans = &transform();
    mEditControl = editorBoard ? editorBoard->GetComponent<engine::UiWidget>() : nullptr;
    mScroll = FindPart<IBoardScrollObjects>(&sceneObject());
    if (!Container) return;
    mSticker = FindPart<IStretchedSticker>(Container.Get());
    IStretchedSticker* sticker = As<IStretchedSticker>(mSticker);
    if (!sticker) return;
    if (sticker->GetIsStarted()) {
        DoSticker();
        return;
    }
    // The callback can run after this board is gone, so it holds a reference and tests it instead
    // of capturing this.
    engine::Ref<CrossBoard> self(this);
    sticker->AddOnAfterStretched(
        [self] {
            if (CrossBoard* board = self.Get()) board->DoSticker();
        },
        sticker->GetRunOnlyOnce());
}

void CrossBoard::DoSticker() {
    // A later call can still find a sticker that was missing at Awake.
    if (!mSticker && Container) mSticker = FindPart<IStretchedSticker>(Container.Get());
    IStretchedSticker* sticker = As<IStretchedSticker>(mSticker);
    if (!Container || !sticker) return;
    const float scaleX = Container->transform().localScale().x;
    if (!mEditControl) return;
    if (!topPosition || !bottomPosition) return;
    const engine::Transform* parent = transform().parent();
    // Heights are taken in the parent's space, the one the board's SetLocalPosition uses further
    // down.
    const auto localY = [parent](const engine::SceneObject& marker) {
        const engine::Vector3 world = marker.transform().position();
        return (parent ? parent->InverseTransformPoint(world) : world).y;
    };
    BoardLayoutInput in;
    in.rawWidth = sticker->GetRawWidth();
    in.scaleX = scaleX;
    in.topY = localY(*topPosition);
    in.bottomY = localY(*bottomPosition);
    in.columns = BubblesFooter::coordinate.width();
    in.rows = BubblesFooter::rows;
    const BoardLayout layout = ComputeBoardLayout(in);
    // Both rejections return before the writes, so an earlier layout stays whole.
    if (layout.outOfRange) {
        FWDebugUtil::LogWarning(
            "[CrossBoard] DoSticker: a stretched width of {0} x {1} between marker heights {2} and {3} is not a finite "
            "measure in range; the layout is kept",
            in.rawWidth, in.scaleX, in.topY, in.bottomY);
        return;
    }
    if (!layout.valid) {
        FWDebugUtil::LogWarning("[CrossBoard] DoSticker: a stretched width of {0} leaves no cell pitch; the layout is kept",
                                StretchedWidth(in.rawWidth, in.scaleX));
        return;
    }
    mDrawWidth = layout.width;
    mDrawHeight = layout.height;
    mDrawTop3 = layout.top;
    // These statics reach beyond the placement: the shot test takes its radius from PixelF.
    BubblesFooter::PixelSizeF = BubblesFooter::k_PixelSizeF = static_cast<float>(layout.cellSize);
    BubblesFooter::PixelF = BubblesFooter::k_PixelF = static_cast<float>(layout.pitch);
    const float T = static_cast<float>(layout.top);
    mDrawParentOrigPosition = engine::Vector3{0, T, 0};
    mDrawOrigOffset = engine::Vector3{0, -32, 0};
    if (TopSticker) TopSticker->transform().SetLocalPosition({0, T, 0});
    transform().SetLocalPosition({0, static_cast<float>(layout.boardY), 0});
    // GetGridAreaY and GetBoardAreaY count rows from these two values, so the on-screen lists
    // depend on this step.
    mDrawArea = layout.drawArea;
    mDrawFirstY = layout.drawFirstY;
    if (leftPosition) leftPosition->transform().SetLocalPosition({static_cast<float>(layout.leftX), 0, 0});
    if (IBoardScrollObjects* scroll = As<IBoardScrollObjects>(mScroll)) {
        // Init comes before the view is asked for, and the clip region is set before the base
        // position is saved.
        scroll->Init();
        if (IBoardScrollView* view = scroll->GetScrollView()) {
            if (engine::UiPanel* panel = view->GetPanel())
                panel->SetBaseClipRegion(
                    {0, 0, static_cast<float>(layout.width), static_cast<float>(layout.height)});
            view->SaveBasePosition();
            view->RestrictWithinBounds(false);
        }
    }
    topPosition->SetActive(false);
    bottomPosition->SetActive(false);
}
