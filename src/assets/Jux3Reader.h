// A small facade over the package library for code that does not go through the asset
// index: open packages and find their entries by path.
//
// Unlike the asset index, where the first package to name an entry wins, here the package
// opened last wins for a path. Packages stay open until clear. Paths are compared ignoring
// ASCII letter case (other characters compare exactly).
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/JuxCore.h"

namespace Plumo::PkgTools {

// Equality and hash of entry paths, ordinal ignoring (ASCII) case.
struct PkgPathComparer {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const;
    bool operator()(std::string_view a, std::string_view b) const;
};

class Jux3Reader {
public:
    class Jux3File;

    // One opened package.
    class Package : public std::enable_shared_from_this<Package> {
    public:
        // A package file; none when it cannot be opened.
        static std::shared_ptr<Package> open(const std::string& path);
        // A package by name inside the application package; none when it cannot be
        // opened or the name would leave the application package. Its pkgPath is, as in
        // the asset index, the package's own file when the application package is a
        // directory, else the application package.
        static std::shared_ptr<Package> openInAssets(const std::string& name);

        Package(JuxHandle rawPtr, std::int32_t baseOffset, std::string pkgPath);
        Package(const Package&) = delete;
        Package& operator=(const Package&) = delete;

        // The package handle; 0 once closed.
        JuxHandle rawPtr() const { return mRawPtr; }
        // The start of the package inside pkgPath.
        std::int32_t baseOffset() const { return mBaseOffset; }
        // The file that holds the package.
        const std::string& pkgPath() const { return mPkgPath; }

        // Closes the handle, once.
        void close();
        // The names below a directory; none when the library lists nothing.
        std::optional<std::vector<std::string>> listFile(const std::string& directory) const;
        // One entry per record of the package's file-info list.
        std::vector<std::shared_ptr<Jux3File>> getAllAccessInfo();

    private:
        JuxHandle mRawPtr;
        std::int32_t mBaseOffset;
        std::string mPkgPath;
    };

    // One entry of a package.
    class Jux3File {
    public:
        Jux3File(std::string path, std::shared_ptr<Package> pkg, std::int32_t blockIdx, std::uint8_t fileType);

        const std::string& path() const { return mPath; }
        const std::shared_ptr<Package>& pkg() const { return mPkg; }
        std::int32_t blockIdx() const { return mBlockIdx; }
        // The whole kind byte: file type in the low 4 bits, load type in the high 4.
        std::uint8_t fileType() const { return mFileType; }

        // The whole entry as a new array; none on a negative size.
        std::optional<std::vector<std::uint8_t>> getFile() const;
        // The whole entry in a library buffer; its size. The caller gives a buffer back
        // with Jux3Reader::destroyBuffer.
        std::int32_t getDataPtr(std::uint8_t** buffer) const;
        // The entry into the array, at most size bytes; the library's result. A size
        // beyond the array (or negative) is refused with -1.
        std::int32_t getFile(std::span<std::uint8_t> array, std::int32_t size) const;
        std::int32_t getSize() const;
        // size bytes from offset into memory, which must hold them.
        std::int32_t readBuffer(std::int32_t offset, std::uint8_t* memory, std::int32_t size) const;
        // As many bytes from offset as the array holds.
        std::int32_t readBuffer(std::int32_t offset, std::span<std::uint8_t> array) const;
        // For a plainly stored entry: the file holding it and its offset there, true.
        // Otherwise the library's raw result in offset, no file (empty), false.
        bool getFileInfo(std::int32_t& offset, std::string& file) const;
        void close() {}

    private:
        std::string mPath;
        std::shared_ptr<Package> mPkg;
        std::int32_t mBlockIdx;
        std::uint8_t mFileType;
    };

    using FileDict = std::unordered_map<std::string, std::shared_ptr<Jux3File>, PkgPathComparer, PkgPathComparer>;

    // Prepares the package library with the application package path.
    static void initPkgSystem();
    // Opens the named package of the update directory and enters its entries; false when
    // it cannot be opened or the name would leave the update directory.
    static bool openPkg(const std::string& name);
    // The same for a package inside the application package.
    static bool openPkgInAssets(const std::string& name);
    // Every entered path.
    static std::vector<std::string> getAllFiles();
    // The entry of that path, ignoring case; none when there is none.
    static std::shared_ptr<Jux3File> openFile(std::string_view path);
    // Forgets every entry, closes every package, then releases the library's packages.
    static void clear();
    static void destroyBuffer(std::uint8_t* buffer);

    static const FileDict& mPath2FileDict();
    static const std::vector<std::shared_ptr<Package>>& allPkgOpened();

private:
    static bool Enter(const std::shared_ptr<Package>& package);
};

}  // namespace Plumo::PkgTools
