// The package library: opens, reads and patches .jux3 packages. The game reaches it only
// through getPkgFunction(index), which hands out one C function per index.
#pragma once

#include <cstdint>

using JuxHandle = std::int64_t;  // 0 = none

// The function behind each index of getPkgFunction.
enum class JuxFunc : int {
    initPkgSystem = 0,
    openPkg = 1,
    openPkgInAssets = 2,
    closePkg = 3,
    listFile = 4,
    getAllFileInfo = 5,
    getFileContent = 6,
    getFileSize = 7,
    readBuffer = 8,
    getFileIntoBuffer = 9,
    getRawFileInfo = 10,
    destroyBuffer = 11,
    releaseAllPkg = 12,
    countOfFileOpened = 13,
    openPkg4Update = 100,
    applyPatch = 101,
    closePkg4Update = 102,
};

extern "C" {
using initPkgSystemFn = void (*)(const char* appPackagePath);
using openPkgFn = JuxHandle (*)(const char* path, std::int32_t* base);
using openPkgInAssetsFn = JuxHandle (*)(const char* name, std::int32_t* base);
using closePkgFn = void (*)(JuxHandle handle);
using listFileFn = std::int32_t (*)(JuxHandle handle, const char* directory, std::uint8_t** out);
using getAllFileInfoFn = std::uint8_t* (*)(JuxHandle handle);
using getFileContentFn = std::int32_t (*)(JuxHandle handle, std::int32_t entry, std::uint8_t** out);
using getFileSizeFn = std::int32_t (*)(JuxHandle handle, std::int32_t entry);
using readBufferFn = std::int32_t (*)(JuxHandle handle, std::int32_t entry, std::int32_t offset,
                                      std::uint8_t* memory, std::int32_t size);
using getFileIntoBufferFn = std::int32_t (*)(JuxHandle handle, std::int32_t entry,
                                             std::uint8_t* array, std::int32_t size);
using getRawFileInfoFn = std::int32_t (*)(JuxHandle handle, std::int32_t entry);
using destroyBufferFn = void (*)(std::uint8_t* buffer);
using releaseAllPkgFn = void (*)();
using countOfFileOpenedFn = std::int32_t (*)();
using openPkg4UpdateFn = JuxHandle (*)(const char* path);
using applyPatchFn = std::int32_t (*)(JuxHandle handle, const char* patchPath);  // 1 true, 0 false
using closePkg4UpdateFn = void (*)(JuxHandle handle);

// The function for an index of JuxFunc, as a void*; nullptr for any other index.
void* getPkgFunction(int index);
}
