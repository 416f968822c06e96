// The program's start of the asset worker, until the load sequence takes it over: the
// worker with its two load threads right after the asset index is built, the second
// thread let work, and two first requests (a package entry read on a load thread and a
// built-in resource stepped on the main thread), each noted when it completes.
#pragma once

#include <functional>
#include <string>

namespace Plumo {

class AssetWorkerStart {
public:
    // The demo package's entry and the built-in resource asked for at start.
    static constexpr const char* kDataRequestName = "readme";
    static constexpr const char* kBundleRequestName = "templates/demo";

    // AssetBundleWorker::Init, EnableWork2(true), then the two requests; `note` receives
    // "request <name> done: <what it gave>" for each when it completes.
    static void Run(std::function<void(const std::string&)> note);
};

}  // namespace Plumo
