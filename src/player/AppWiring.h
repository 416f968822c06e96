// The program's wiring of the start-up: the root component's steps (GameAppHooks) and the
// load sequence's calls into the subsystems above the shell (GameAppLoadSteps).
#pragma once

namespace player {

// Installs every hook whose owner exists; the others stay seams that note once.
void InstallAppWiring();
// Removes what InstallAppWiring installed (the end of a session).
void ResetAppWiring();

}  // namespace player
