// The asset-bundle reader and writer of our bundle format: a ".jux3" package (docs/
// jux3-format.md) whose entries are the bundle's assets, named by their full path with
// extension, plus the reserved entry ".jux3/main" naming the main asset
// (docs/assets-format.md).
//
// The engine reads bundles only through engine::BundleArchive; Install() makes this the
// reader of engine::AssetBundle. The program (and any test that opens bundles) calls it
// once before the first bundle is opened.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/BundleArchive.h"
#include "platform/Jux3Package.h"

namespace jux {

class Jux3BundleArchive : public engine::BundleArchive {
public:
    // The reserved entry that names the main asset.
    static constexpr std::string_view kMainEntryName = ".jux3/main";

    // Installs Open as engine::AssetBundle's archive reader.
    static void Install();

    // The bundle that begins at byte `offset` of `file` (a package checked like any open:
    // header, table, names); none with the reason in `why`.
    static std::unique_ptr<engine::BundleArchive> Open(const std::filesystem::path& file, std::uint64_t offset,
                                                       std::string& why);

    // The bytes of a bundle holding `assets` (name with extension, content) in that
    // order, deflated or stored, and naming `mainAsset` as its main asset when it is not
    // empty. Throws std::invalid_argument for a name the package format refuses or one
    // under ".jux3/", and for a main asset that is not among the names.
    static std::string Build(const std::vector<std::pair<std::string, std::string>>& assets,
                             std::string_view mainAsset = {}, bool deflate = false);

    std::size_t Count() const override { return mPackage->Count(); }
    std::string Name(std::size_t index) const override { return std::string(mPackage->Name(index)); }
    bool Read(std::size_t index, std::string& out, std::string& why) const override;

private:
    explicit Jux3BundleArchive(std::shared_ptr<Jux3Package> package) : mPackage(std::move(package)) {}
    std::shared_ptr<Jux3Package> mPackage;
};

}  // namespace jux
