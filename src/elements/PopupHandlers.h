// The pop-ups, the juice splash and the guide marks as one set: Register makes their
// component types known to the templates and fills the puzzle's factories (the compliment,
// moves-left and clear pop-ups, the guide mark). Again is harmless. Main thread only.
#pragma once

class PopupHandlers {
public:
    PopupHandlers() = delete;

    static void Register();
};
