// The scrolled-object list: the least record the board's placement needs: Init (counted)
// and its scroll view `mScroll`.
//
// Template field: "mScroll" (a reference to an M3UIScrollView).
#pragma once

#include <cstdint>

#include "board/BoardStickerParts.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/widgets/M3UIScrollView.h"

class M3UIScrollObjects : public engine::Component, public IBoardScrollObjects {
public:
    static constexpr const char* kTypeName = "M3UIScrollObjects";

    engine::Ref<M3UIScrollView> mScroll;

    void Init() override { ++mInitCount; }
    IBoardScrollView* GetScrollView() const override { return mScroll.Get(); }
    std::int32_t initCount() const { return mInitCount; }

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

private:
    std::int32_t mInitCount = 0;
};
