// The asset manager over the demo content of the build tree, for tests that load real demo
// assets: a fresh engine runtime, the demo content as data path, a scratch directory as
// persistent data path, and clean storage roots, package functions and asset manager.
// Close puts all of it back, assets and application paths included.
#pragma once

#include <filesystem>
#include <memory>

#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "assets/PkgFunctions.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Runtime.h"

namespace testsupport {

class DemoContent {
public:
    // Everything above, up to and not including AssetBundleManager::Init (callers register
    // what the index needs first).
    void Open(const std::filesystem::path& persistentData) {
        mRuntime = std::make_unique<engine::Runtime>();
        engine::Application::SetDataPath(TARVEL_DEMO_CONTENT);
        engine::Application::SetPersistentDataPath(persistentData);
        Plumo::AssetBundleUri::Reset();
        Plumo::PkgTools::PkgFunctions::Reset();
        Plumo::AssetBundleManager::Reset();
    }
    // After the caller's own clean-up of what it made on top.
    void Close() {
        Plumo::AssetBundleManager::Reset();
        mRuntime.reset();
        engine::Assets::DestroyAll();
        Plumo::PkgTools::PkgFunctions::Reset();
        engine::Application::Reset();
        Plumo::AssetBundleUri::Reset();
    }

private:
    std::unique_ptr<engine::Runtime> mRuntime;
};

}  // namespace testsupport
