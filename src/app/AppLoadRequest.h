// One asynchronous load posted by the loading script during the load sequence.
#pragma once

#include <string>

#include "assets/Request.h"

struct RequestInfo {
    // The asset manager's request; none once collected.
    Plumo::RequestHandle request;
    // The asset name that was posted.
    std::string name;
    // The loaded asset, held strongly from its collection until the sequence object goes.
    Plumo::HeldObject assetGo;
};
