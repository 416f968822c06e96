#include "farm/save/RiroriSave.h"

RiroriSave& RiroriSave::GetInstance() {
    static RiroriSave document;
    return document;
}

void RiroriSave::SaveOnQuit() {}
