// The reader behind asset bundles: the engine knows bundles only through this interface,
// and the program installs the reader of its bundle format with
// AssetBundle::SetArchiveOpener. Ours is jux::Jux3BundleArchive (src/platform/), the
// ".jux3" package container; jux::Jux3BundleArchive::Install() installs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class BundleArchive {
public:
    virtual ~BundleArchive() = default;
    // Entries in their stored order, reserved ones included.
    virtual std::size_t Count() const = 0;
    virtual std::string Name(std::size_t index) const = 0;
    // The whole content of an entry, checked; false with the reason when it fails.
    virtual bool Read(std::size_t index, std::string& out, std::string& why) const = 0;
};

// Opens the bundle that begins at byte `offset` of `file`; none, with the reason in `why`,
// when it is missing or fails a check.
using BundleArchiveOpener = std::function<std::unique_ptr<BundleArchive>(
    const std::filesystem::path& file, std::uint64_t offset, std::string& why)>;

}  // namespace engine
