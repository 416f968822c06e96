/*
 * Adapts packages to the engine's bundle interface and builds bundles from assets in memory.
 * Install hands Open to the engine; Open wraps a checked package, and Read copies one entry out of
 * it. Build writes the assets and, if one is named, the main-asset entry.
 */
#include "platform/Jux3BundleArchive.h"

#include <limits>
#include <stdexcept>

#include "engine/AssetBundle.h"
#include "platform/Jux3Writer.h"

namespace jux {

void Jux3BundleArchive::Install() { engine::AssetBundle::SetArchiveOpener(&Jux3BundleArchive::Open); }

std::unique_ptr<engine::BundleArchive> Jux3BundleArchive::Open(const std::filesystem::path& file,
                                                               std::uint64_t offset, std::string& why) {
    if (offset > Jux3Format::kMaxPackageSize) {
        why = "offset past the largest package";
        return nullptr;
    }
    auto package = Jux3Package::OpenAt(file, offset, std::numeric_limits<std::uint64_t>::max(), why);
    if (!package) return nullptr;
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<engine::BundleArchive>(new Jux3BundleArchive(std::move(package)));
}

bool Jux3BundleArchive::Read(std::size_t index, std::string& out, std::string& why) const {
    if (index >= mPackage->Count()) {
        why = "no entry " + std::to_string(index);
        return false;
    }
    // Sized beforehand, because ReadWhole writes straight into the string's storage.
    out.assign(mPackage->Entry(index).size, '\0');
    if (mPackage->ReadWhole(index, reinterpret_cast<std::uint8_t*>(out.data()), why)) return true;
    // Keeps a failed read from leaving zeros or partial content in out.
    out.clear();
    return false;
}

std::string Jux3BundleArchive::Build(const std::vector<std::pair<std::string, std::string>>& assets,
                                     std::string_view mainAsset, bool deflate) {
    Jux3Writer writer;
    const std::uint8_t kind = Jux3Writer::Kind(Jux3FileType::Raw, 0);
    const Jux3Storage storage = deflate ? Jux3Storage::Deflated : Jux3Storage::Stored;
    // An empty mainAsset means none is wanted and counts as found.
    bool mainFound = mainAsset.empty();
    for (const auto& [name, content] : assets) {
        // Keeps an asset from taking the name of the main-asset entry added below.
        if (std::string_view(name).starts_with(Jux3Format::kReservedPrefix))
            throw std::invalid_argument("bundle asset name under \".jux3/\": " + name);
        if (name == mainAsset) mainFound = true;
        writer.Add(name, kind, storage, content);
    }
    if (!mainFound) throw std::invalid_argument("main asset \"" + std::string(mainAsset) + "\" is not in the bundle");
    if (!mainAsset.empty()) writer.Add(kMainEntryName, kind, Jux3Storage::Stored, mainAsset);
    return writer.Build();
}

}  // namespace jux
