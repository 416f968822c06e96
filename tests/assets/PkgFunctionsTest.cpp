/*
 * Checks how PkgFunctions binds the package library and forwards calls to it, using a fake library
 * whose functions count their calls and return fixed values. FakeEntry hands out the functions by
 * slot number, noting each request in gAsked and returning null for the slot in gMissing.
 * CallEverything then runs the operations and counts the results that match the fakes. One test
 * binds all slots, the other withholds one at a time. The state is global because plain function
 * pointers carry no context, so gMissing has to be set before the binding runs.
 */
#include "assets/PkgFunctions.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/TestSupport.h"

namespace {

using Plumo::PkgTools::PkgFunctions;

// A fake package library: every function counts its calls; the entry hands out all of
// them except the slot in gMissing, and records the slots asked for.
int gCalls = 0;
// No slot has the number -1, so this value means that nothing is withheld.
int gMissing = -1;
std::vector<int> gAsked;
std::uint8_t gBuffer[4] = {1, 2, 3, 4};

void FakeInit(const char*) { ++gCalls; }
JuxHandle FakeOpen(const char*, std::int32_t* base) {
    ++gCalls;
    *base = 16;
    return 42;
}
void FakeClose(JuxHandle) { ++gCalls; }
std::int32_t FakeList(JuxHandle, const char*, std::uint8_t** out) {
    ++gCalls;
    *out = gBuffer;
    return 4;
}
std::uint8_t* FakeInfo(JuxHandle) {
    ++gCalls;
    return gBuffer;
}
std::int32_t FakeContent(JuxHandle, std::int32_t, std::uint8_t** out) {
    ++gCalls;
    *out = gBuffer;
    return 4;
}
std::int32_t FakeSize(JuxHandle, std::int32_t) {
    ++gCalls;
    return 4;
}
std::int32_t FakeRead(JuxHandle, std::int32_t, std::int32_t, std::uint8_t*, std::int32_t) {
    ++gCalls;
    return 4;
}
std::int32_t FakeInto(JuxHandle, std::int32_t, std::uint8_t*, std::int32_t) {
    ++gCalls;
    return 4;
}
std::int32_t FakeRaw(JuxHandle, std::int32_t) {
    ++gCalls;
    return 64;
}
// Only counts, since the buffer passed in is the static gBuffer, which must not be freed.
void FakeDestroy(std::uint8_t*) { ++gCalls; }
void FakeRelease() { ++gCalls; }
std::int32_t FakeCount() {
    ++gCalls;
    return 3;
}
JuxHandle FakeOpenUpdate(const char*) {
    ++gCalls;
    return 7;
}
std::int32_t FakePatch(JuxHandle, const char*) {
    ++gCalls;
    return 1;
}

void* FakeEntry(int index) {
    // Noted before the check for the missing slot, so that a withheld slot is itself the last
    // entry in gAsked.
    gAsked.push_back(index);
    if (index == gMissing) return nullptr;
    switch (index) {
        case 0: return reinterpret_cast<void*>(&FakeInit);
        case 1: return reinterpret_cast<void*>(&FakeOpen);
        // The two ways of opening have the same signature, so one fake serves slots 1 and 2;
        // FakeClose likewise serves 3 and 102.
        case 2: return reinterpret_cast<void*>(&FakeOpen);
        case 3: return reinterpret_cast<void*>(&FakeClose);
        case 4: return reinterpret_cast<void*>(&FakeList);
        case 5: return reinterpret_cast<void*>(&FakeInfo);
        case 6: return reinterpret_cast<void*>(&FakeContent);
        case 7: return reinterpret_cast<void*>(&FakeSize);
        case 8: return reinterpret_cast<void*>(&FakeRead);
        case 9: return reinterpret_cast<void*>(&FakeInto);
        case 10: return reinterpret_cast<void*>(&FakeRaw);
        case 11: return reinterpret_cast<void*>(&FakeDestroy);
        case 12: return reinterpret_cast<void*>(&FakeRelease);
        case 13: return reinterpret_cast<void*>(&FakeCount);
        case 100: return reinterpret_cast<void*>(&FakeOpenUpdate);
        case 101: return reinterpret_cast<void*>(&FakePatch);
        case 102: return reinterpret_cast<void*>(&FakeClose);
        default: return nullptr;
    }
}

class PkgFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls = 0;
        gMissing = -1;
        gAsked.clear();
    }
    // The binding is static and outlives the test, so without this later tests in the same process
    // would call the fakes.
    void TearDown() override { PkgFunctions::Reset(); }

    // Every operation once; the number of results that were the success values.
    int CallEverything() {
        int ok = 0;
        // The start values of base and out differ from the 16 and gBuffer that the fakes write, so
        // a match proves that the output arguments were passed through.
        std::int32_t base = -5;
        std::uint8_t* out = gBuffer + 1;
        std::uint8_t memory[4];
        PkgFunctions::initPkgSystem("app");
        // Each line adds 1 only if both the result and the output match. The && makes sure that
        // the call has written base before base is compared.
        ok += PkgFunctions::openPkg("p", &base) == 42 && base == 16;
        ok += PkgFunctions::openPkgInAssets("p", &base) == 42 && base == 16;
        PkgFunctions::closePkg(42);
        ok += PkgFunctions::listPkgFile(42, "", &out) == 4 && out == gBuffer;
        ok += PkgFunctions::getAllFileInfo(42) == gBuffer;
        ok += PkgFunctions::getFileContent(42, 0, &out) == 4 && out == gBuffer;
        ok += PkgFunctions::getFileSize(42, 0) == 4;
        ok += PkgFunctions::readBuffer(42, 0, 0, memory, 4) == 4;
        ok += PkgFunctions::getFileIntoBuffer(42, 0, memory, 4) == 4;
        ok += PkgFunctions::getRawFileInfo(42, 0) == 64;
        PkgFunctions::destroyBuffer(gBuffer);
        PkgFunctions::releaseAllPkg();
        ok += PkgFunctions::countOfFileOpened() == 3;
        ok += PkgFunctions::openPackage("p") == 7;
        ok += PkgFunctions::applyPatch(7, "patch");
        PkgFunctions::closePackage(7);
        return ok;
    }
};

TEST_F(PkgFunctionsTest, BindsEverySlotInOrderAndCallsThrough) {
    PkgFunctions::Reset(&FakeEntry);
    EXPECT_TRUE(PkgFunctions::IsBound());
    // Slot 9 is asked for between 6 and 7: this is the order of binding, not of the numbers.
    EXPECT_EQ(gAsked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9, 7, 8, 10, 11, 12, 13, 100, 101, 102}));
    EXPECT_EQ(CallEverything(), 12);
    // The 12 checked results plus the five calls that return nothing (initPkgSystem, closePkg,
    // destroyBuffer, releaseAllPkg and closePackage) make 17 calls, one for each slot.
    EXPECT_EQ(gCalls, 17);
    EXPECT_EQ(gAsked.size(), 17u) << "bound once";
}

TEST_F(PkgFunctionsTest, AMissingFunctionTurnsEveryOperationIntoItsFailure) {
    // Covers the first slot asked for, the one out of numeric order, the last before the jump to
    // 100, and the very last. With 102 missing, sixteen functions were already found, yet none of
    // them may be used.
    for (int missing : {0, 9, 13, 102}) {
        SCOPED_TRACE(missing);
        gCalls = 0;
        gMissing = missing;
        gAsked.clear();
        PkgFunctions::Reset(&FakeEntry);
        testsupport::LogCapture log;
        // The log is opened after Reset and must still receive the error, so the binding and its
        // message come with the first use.
        EXPECT_FALSE(PkgFunctions::IsBound());
        EXPECT_EQ(gAsked.back(), missing) << "the binding stops at the missing slot";
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find("function " + std::to_string(missing) + " ("), std::string::npos);

        std::int32_t base = -5;
        std::uint8_t* out = gBuffer;
        std::uint8_t memory[4];
        EXPECT_EQ(PkgFunctions::openPkg("p", &base), 0);
        // A failed open overwrites base with 0 and does not leave the caller's -5 in place.
        EXPECT_EQ(base, 0);
        EXPECT_EQ(PkgFunctions::openPkgInAssets("p", &base), 0);
        // A failed listing is exactly -1, while the content, size and read calls below promise
        // only a negative value. An empty listing can therefore be told from a failure.
        EXPECT_EQ(PkgFunctions::listPkgFile(42, "", &out), -1);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(PkgFunctions::getAllFileInfo(42), nullptr);
        out = gBuffer;
        EXPECT_LT(PkgFunctions::getFileContent(42, 0, &out), 0);
        EXPECT_EQ(out, nullptr);
        EXPECT_LT(PkgFunctions::getFileSize(42, 0), 0);
        EXPECT_LT(PkgFunctions::readBuffer(42, 0, 0, memory, 4), 0);
        EXPECT_LT(PkgFunctions::getFileIntoBuffer(42, 0, memory, 4), 0);
        EXPECT_EQ(PkgFunctions::getRawFileInfo(42, 0), 0);
        EXPECT_EQ(PkgFunctions::countOfFileOpened(), 0);
        EXPECT_EQ(PkgFunctions::openPackage("p"), 0);
        EXPECT_FALSE(PkgFunctions::applyPatch(7, "patch"));
        // Runs the calls without a result as well; gCalls staying at 0 below shows that these are
        // skipped too.
        EXPECT_EQ(CallEverything(), 0);
        EXPECT_EQ(gCalls, 0) << "nothing called into the library";
        EXPECT_EQ(log.Errors().size(), 1u) << "logged once, at the set-up";
    }
}

}  // namespace
