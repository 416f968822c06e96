/*
 * Patches small real packages on disk through Jux3Updater and reads the result back through
 * Jux3Reader, then repeats opening and closing against a fake library that counts the calls. The
 * base package lies in the update directory, where the reader finds it by its bare name; the patch
 * lies outside it and is given by its full path. In the patch tests the updater lives in an inner
 * scope, so it is gone before the package is read again.
 */
#include "assets/Jux3Updater.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "PackageFixture.h"
#include "assets/PkgFunctions.h"
#include "engine/Files.h"

namespace {

using assettest::PkgEntry;
using Plumo::PkgTools::Jux3Reader;
using Plumo::PkgTools::Jux3Updater;
using Plumo::PkgTools::PkgFunctions;

class Jux3UpdaterTest : public assettest::PackageFixture {};

TEST_F(Jux3UpdaterTest, APackageThatCannotBeOpenedRaisesWithItsPath) {
    const std::string missing = (mTemp / "data" / "update" / "missing.jux3").string();
    try {
        Jux3Updater updater(missing);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "can't open package: " + missing);
    }
}

TEST_F(Jux3UpdaterTest, APatchReplacesAndAddsEntries) {
    const auto base = UpdatePackage("base.jux3", {{"Data/Keep", "kept"}, {"Data/Change", "old"}});
    // The patch writes data/change in lower case while the base holds Data/Change, so the
    // replacement checked below needs names to match whatever their case.
    WriteFile(mTemp / "patch.jux3", Build({{"data/change", "new"}, {"Data/Added", "added"}}));

    {
        Jux3Updater updater(base.string());
        EXPECT_NE(updater.rawPkg(), 0);
        EXPECT_TRUE(updater.applyPatch((mTemp / "patch.jux3").string()));
        updater.Dispose();
        EXPECT_EQ(updater.rawPkg(), 0);
        EXPECT_FALSE(updater.applyPatch((mTemp / "patch.jux3").string())) << "no handle after Dispose";
    }
    ASSERT_TRUE(Jux3Reader::openPkg("base.jux3"));
    EXPECT_EQ(Text(*Jux3Reader::openFile("Data/Keep")->getFile()), "kept");
    EXPECT_EQ(Text(*Jux3Reader::openFile("Data/Change")->getFile()), "new");
    EXPECT_EQ(Text(*Jux3Reader::openFile("Data/Added")->getFile()), "added");
}

TEST_F(Jux3UpdaterTest, AFailedPatchLeavesThePackageWhole) {
    const auto base = UpdatePackage("base.jux3", {{"Data/Keep", "kept"}});
    // Comparing the bytes of the whole file, not just its entries, also catches a header or index
    // changed by a failed patch.
    const std::string before = *engine::Files::ReadAll(base);
    WriteFile(mTemp / "corrupt.jux3", "JUX3 not a patch");
    {
        testsupport::LogCapture log;
        Jux3Updater updater(base.string());
        EXPECT_FALSE(updater.applyPatch((mTemp / "missing.jux3").string()));
        EXPECT_FALSE(updater.applyPatch((mTemp / "corrupt.jux3").string()));
    }
    EXPECT_EQ(*engine::Files::ReadAll(base), before);
}

// Counts the library's closes of packages opened for patching.
int gOpened = 0;
int gClosed = 0;
JuxHandle FakeOpenUpdate(const char*) {
    ++gOpened;
    return 9;
}
void FakeCloseUpdate(JuxHandle handle) {
    EXPECT_EQ(handle, 9);
    ++gClosed;
}
void FakeAny() {}
void* FakeEntry(int index) {
    if (index == 100) return reinterpret_cast<void*>(&FakeOpenUpdate);
    if (index == 102) return reinterpret_cast<void*>(&FakeCloseUpdate);
    // Unused slots still need a non-null address, because one null slot leaves the whole library
    // unbound.
    return reinterpret_cast<void*>(&FakeAny);  // never called here
}

TEST_F(Jux3UpdaterTest, DisposeClosesOnce) {
    PkgFunctions::Reset(&FakeEntry);
    gOpened = gClosed = 0;
    {
        Jux3Updater updater("any.jux3");
        updater.Dispose();
        updater.Dispose();
        Jux3Updater moved(std::move(updater));
        moved.Dispose();
    }
    // One open was followed by three Dispose calls, a move and two destructors, and still gives
    // one close.
    EXPECT_EQ(gClosed, 1);
    {
        Jux3Updater first("a.jux3");
        Jux3Updater second(std::move(first));
    }
    EXPECT_EQ(gOpened, 2);
    EXPECT_EQ(gClosed, 2) << "the moved-from updater closes nothing; the destructor closes the other";
    // TearDown calls Jux3Reader::clear before its own Reset, so without this line clear would run
    // with the fake functions bound.
    PkgFunctions::Reset();
}

}  // namespace
