// The binding to the package library: every package function, reached through the
// library's one entry getPkgFunction(index) and kept as a static callable named like its
// slot.
//
// The binding is made once, on first use of any callable, in the order 0-6, 9, 7, 8,
// 10-13, 100-102. When the entry hands out no function for a slot, the set-up fails: that
// is logged once, and from then on every callable returns its failure value (a handle of
// 0, a negative size, no buffer, false) without calling into the library, so nothing ever
// calls through a missing function.
//
// Safe on any thread: getFileContent is also called from the load threads and
// destroyBuffer from whatever thread frees a buffer.
#pragma once

#include <cstdint>

#include "platform/JuxCore.h"

namespace Plumo::PkgTools {

class PkgFunctions {
public:
    // The slots of getPkgFunction.
    using FuncList = JuxFunc;
    // The library's entry, as getPkgFunction.
    using EntryFn = void* (*)(int index);

    // Prepares the library with the application package path; again after releaseAllPkg.
    static void initPkgSystem(const char* appPackagePath);
    // A package file; base gets the start of the package inside that file. 0 = none.
    static JuxHandle openPkg(const char* path, std::int32_t* base);
    // A package by name inside the application package; base gets its start there.
    static JuxHandle openPkgInAssets(const char* name, std::int32_t* base);
    static void closePkg(JuxHandle handle);
    // The NUL-separated names below a directory into *out; the byte count (below 1 =
    // none; at 0 the buffer is still to be freed). -1 and no buffer on failure.
    static std::int32_t listPkgFile(JuxHandle handle, const char* directory, std::uint8_t** out);
    // The file-info list, or null.
    static std::uint8_t* getAllFileInfo(JuxHandle handle);
    // The whole entry into *out; its size, negative on failure (then no buffer).
    static std::int32_t getFileContent(JuxHandle handle, std::int32_t entry, std::uint8_t** out);
    static std::int32_t getFileSize(JuxHandle handle, std::int32_t entry);
    static std::int32_t readBuffer(JuxHandle handle, std::int32_t entry, std::int32_t offset, std::uint8_t* memory,
                                   std::int32_t size);
    static std::int32_t getFileIntoBuffer(JuxHandle handle, std::int32_t entry, std::uint8_t* array,
                                          std::int32_t size);
    // Offset from the package start of a plainly stored entry; 0 or less = not plain.
    static std::int32_t getRawFileInfo(JuxHandle handle, std::int32_t entry);
    // Frees a buffer of listPkgFile, getAllFileInfo or getFileContent.
    static void destroyBuffer(std::uint8_t* buffer);
    static void releaseAllPkg();
    static std::int32_t countOfFileOpened();
    // A package opened for patching; 0 = none.
    static JuxHandle openPackage(const char* path);
    static bool applyPatch(JuxHandle handle, const char* patchPath);
    static void closePackage(JuxHandle handle);

    // True when every slot is bound (runs the set-up on first use).
    static bool IsBound();

    // Test seam: forget the binding; the next use binds again through entry (null: the
    // library's own getPkgFunction).
    static void Reset(EntryFn entry = nullptr);
};

}  // namespace Plumo::PkgTools
