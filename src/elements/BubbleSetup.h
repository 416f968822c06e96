// The per-type set-up of a bubble widget, installed as the widget's set-up hook when the
// looks register: the type switch (the first match wins, in the order of Apply), then the
// stacking of leaves by cell.
//
// A look set-up spawns its handler under the bubble (from "addons/pembies/<template>"),
// stops when none came, stacks the handler's sprites over the widget's layers (d, d2 and
// di: the widget's main, second and inner depth plus its offset), names the object, keeps
// it in mBubbleEtc (the winged balloon through `animator` instead), dresses and sizes it
// (P is PixelSizeF, F PixelF, R the row pitch), places it and starts it. A creature set-up
// takes its kind's factory from BossAICreators; no kind or no instance stops it, else the
// creature is stacked at d + 6, named, linked to the bubble, scaled to its width T and reset.
// A colour or shape outside its name table gives no look and logs
// "bubble color is not match - <c>".
//
// Main thread only.
#pragma once

#include <cstdint>

class BubbleWidget;

class BubbleSetup {
public:
    BubbleSetup() = delete;

    // Installs Apply as the widget's set-up hook.
    static void Install();
    // The set-up of the record's type and the leaves' stacking.
    static void Apply(BubbleWidget& w);

    // ---- Looks -----------------------------------------------------------------------
    static void SetIceCube(BubbleWidget& w);
    static void SetCopy(BubbleWidget& w);
    static void SetItemBubble(BubbleWidget& w);
    static void SetItemBomb(BubbleWidget& w);
    static void SetItemRocket(BubbleWidget& w);
    static void SetLightning(BubbleWidget& w);
    static void SetFruitBoxBubble(BubbleWidget& w);
    static void SetJuiceCupBubble(BubbleWidget& w);
    static void SetGoldCoin(BubbleWidget& w);
    // Like the gold coin: "goldkey" with the balloon of type 6, "silverkey" with type 24's.
    static void SetGoldenKey(BubbleWidget& w);
    static void SetSilverKey(BubbleWidget& w);
    static void SetWaterFog(BubbleWidget& w);
    static void SetCloud(BubbleWidget& w);
    static void SetSpike(BubbleWidget& w);
    static void SetSleepySpike(BubbleWidget& w);
    static void SetWaterBomb(BubbleWidget& w);
    static void SetWing(BubbleWidget& w);
    static void SetWaterballoon(BubbleWidget& w);
    static void SetColorMine(BubbleWidget& w);

    // ---- Creatures (T: the width the body is scaled to) --------------------------------
    static void SetCreateCatAI(BubbleWidget& w);      // 1.8 P, "Cat"
    static void SetCreateDogAI(BubbleWidget& w);      // 2 P, "Dog"
    static void SetCreateWormAI(BubbleWidget& w);     // 3 P, "Worm"
    static void SetCreateSparrowAI(BubbleWidget& w);  // 2 P, "Sparrow"
    static void SetCreateTreeAI(BubbleWidget& w);     // 3 P - 10, "TreeDemon"
    static void SetCreateOwlAI(BubbleWidget& w);      // 3 P, "Owl"
    static void SetCreateFireflyAI(BubbleWidget& w);  // 2 P + 16, "Worm"
    static void SetCreateSnakeAI(BubbleWidget& w);    // 3 P, "Snake"
    static void SetCreateSpiderAI(BubbleWidget& w);   // 2 P + 16, "Spider"
};
