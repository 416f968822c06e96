/*
 * Passes one call on to the static Register of each look handler included here and keeps no state
 * of its own. A new look handler needs both its include and a line in Register, and the call has
 * to come before a template that names one of these component types is spawned.
 */
#include "elements/BubbleLooks.h"

#include "elements/CloudBubbleHandler.h"
#include "elements/ColorMineHandler.h"
#include "elements/CopyBubbleHandler.h"
#include "elements/GoldBubbleHandler.h"
#include "elements/IceCubeBubbleHandler.h"
#include "elements/ItemBubbleHandler.h"
#include "elements/LightningBubbleHandler.h"
#include "elements/RotaryWheelHandler.h"
#include "elements/SpikePinkHandler.h"
#include "elements/SpikeSleepyHandler.h"
#include "elements/TailParticleHandler.h"
#include "elements/WaterBalloonHandler.h"
#include "elements/WingBalloonHandler.h"

void BubbleLooks::Register() {
    GoldBubbleHandler::Register();
    IceCubeBubbleHandler::Register();
    ItemBubbleHandler::Register();
    LightningBubbleHandler::Register();
    CloudBubbleHandler::Register();
    ColorMineHandler::Register();
    CopyBubbleHandler::Register();
    SpikePinkHandler::Register();
    SpikeSleepyHandler::Register();
    WaterBalloonHandler::Register();
    WingBalloonHandler::Register();
    TailParticleHandler::Register();
    RotaryWheelHandler::Register();
}
