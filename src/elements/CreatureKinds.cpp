/*
 * Registers the creature kinds by calling each handler's own Register in turn; a new kind needs
 * its call added here to join the set.
 */
#include "elements/CreatureKinds.h"

#include "elements/CatAIHandler.h"
#include "elements/DogAIHandler.h"
#include "elements/FireflyAIHandler.h"
#include "elements/SparrowAIHandler.h"
#include "elements/SpiderAIHandler.h"
#include "elements/WormAIHandler.h"

void CreatureKinds::Register() {
    CatAIHandler::Register();
    DogAIHandler::Register();
    SpiderAIHandler::Register();
    SparrowAIHandler::Register();
    FireflyAIHandler::Register();
    WormAIHandler::Register();
}
