// A scratch application package and data path for a benchmark: "<tmp>/<prefix>-<pid>"
// with "content/" and "data/update/", made the engine's roots; removed again at the end.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "assets/AssetBundleUri.h"
#include "engine/Application.h"

namespace bench {

struct ScratchRoots {
    std::filesystem::path root;

    explicit ScratchRoots(const std::string& prefix)
        : root(std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(update());
        std::filesystem::create_directories(root / "content");
    }
    ~ScratchRoots() { std::filesystem::remove_all(root); }
    ScratchRoots(const ScratchRoots&) = delete;
    ScratchRoots& operator=(const ScratchRoots&) = delete;

    std::filesystem::path update() const { return root / "data" / "update"; }
    // Makes these the engine's roots; call once the content is written.
    void Use() const {
        engine::Application::SetDataPath(root / "content");
        engine::Application::SetPersistentDataPath(root / "data");
        Plumo::AssetBundleUri::Reset();
    }
};

}  // namespace bench
