/*
 * Exercises a table that maps a pair of command numbers to one named script function. The fixture
 * installs a shared main state; Register pushes a function onto it and lets the table take a
 * reference, InvokeCallBack later calls that function, and Recorder notes what arrived. LiveRefs
 * on the state shows whether references are given back on replacement, removal, clearing and
 * destruction. The main state and the event sink are set for the whole class, not per table, so
 * each test installs them first and takes them away at the end.
 */
#include "foundation/kv_callback2.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using Function = kv_callback2::FunctionState::Function;

// Holds its own copy of the data, because the function receives only a view. The optional keeps
// "no data" apart from an empty text, and the defaulted comparison lets a test check a whole call
// at once.
struct Call {
    std::string who;
    int cmdType, cmd, param;
    std::optional<std::string> data;
    bool operator==(const Call&) const = default;
};

class kv_callback2Test : public ::testing::Test {
protected:
    void SetUp() override {
        kv_callback2::SetMainState(&mState);
        kv_callback2::SetUIEventSink([this](std::string_view name) { mEvents.emplace_back(name); });
    }
    // The state and the sink's captured this both belong to the fixture, which is destroyed after
    // each test; left in place, the static pointers would dangle.
    void TearDown() override {
        kv_callback2::SetMainState(nullptr);
        kv_callback2::SetUIEventSink({});
    }

    // A function that notes its calls under who.
    Function Recorder(std::string who) {
        // Captures who by value, since the function runs long after Recorder has returned.
        return [this, who](int cmdType, int cmd, int param, std::optional<std::string_view> data) {
            mCalls.push_back({who, cmdType, cmd, param, data ? std::optional<std::string>(*data) : std::nullopt});
        };
    }
    // Registers fn the way a script does: the function on the stack, then the call.
    void Register(kv_callback2& table, int cmdType, int cmd, Function fn, std::string_view name) {
        // The stack slot is needed only until SetOnCallBack has taken its reference; clearing the
        // stack afterwards leaves the function callable through the table.
        const int index = mState.Push(std::move(fn));
        table.SetOnCallBack(cmdType, cmd, index, name);
        mState.Clear();
    }

    // Being a fixture member, the state outlives the tables declared in test bodies, so a table
    // can still release its references when it is destroyed.
    kv_callback2::FunctionState mState;
    std::vector<Call> mCalls;
    std::vector<std::string> mEvents;
};

// Copies by the view's length, so zero bytes inside the text are kept.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST_F(kv_callback2Test, CommandKeysMaskBothHalves) {
    // The key is cmdType in the upper 16 bits and cmd in the lower 16: 1 * 65536 + 2 = 65538. Each
    // half is masked first, so 0x10002 counts as 2 and -1 as 0xFFFF. A cmdType of 0xFFFF sets the
    // sign bit, so keys can be negative.
    EXPECT_EQ(kv_callback2::MakeEventName(1, 2), 65538);
    EXPECT_EQ(kv_callback2::MakeEventName(1, 0x10002), 65538);
    EXPECT_EQ(kv_callback2::MakeEventName(0x10001, 2), 65538);
    EXPECT_EQ(kv_callback2::MakeEventName(1, -1), 0x1FFFF);
    EXPECT_EQ(kv_callback2::MakeEventName(0xFFFF, 0), static_cast<std::int32_t>(0xFFFF0000u));

    // A cmd with high bits set finds the entry of its masked key and nothing else.
    kv_callback2 table;
    Register(table, 1, 2, Recorder("f"), "a");
    table.InvokeCallBack(1, 0x10002, 7, {});
    // Without the mask, bit 16 of cmd would spill into the cmdType half and 0 with 0x10002 would
    // also give 65538, wrongly reaching this entry.
    table.InvokeCallBack(0, 0x10002, 7, {});
    ASSERT_EQ(mCalls.size(), 1u);
    // The mask serves only the lookup: the function receives cmd as the caller passed it, 0x10002.
    EXPECT_EQ(mCalls[0], (Call{"f", 1, 0x10002, 7, std::nullopt}));
}

TEST_F(kv_callback2Test, SameNameReplacesOtherNameKeeps) {
    kv_callback2 table;
    Register(table, 1, 2, Recorder("f"), "a");
    Register(table, 1, 2, Recorder("g"), "a");
    table.InvokeCallBack(1, 2, 0, {});
    EXPECT_EQ(mState.LiveRefs(), 1u);  // the replaced function was released

    // A different name on an occupied key is ignored without an error: "g" keeps answering, and
    // the count of 1 shows that no reference to "h" was kept.
    Register(table, 1, 2, Recorder("h"), "b");
    table.InvokeCallBack(1, 2, 0, {});
    ASSERT_EQ(mCalls.size(), 2u);
    EXPECT_EQ(mCalls[0].who, "g");
    EXPECT_EQ(mCalls[1].who, "g");
    EXPECT_EQ(mState.LiveRefs(), 1u);
}

TEST_F(kv_callback2Test, RemoveNeedsTheExactName) {
    kv_callback2 table;
    Register(table, 1, 2, Recorder("f"), "a");
    // Three near misses leave the entry alone: another name, the same name in a different case,
    // and the right name under another key.
    table.RemoveCallBack(1, 2, 5, "b");
    table.RemoveCallBack(1, 2, 5, "A");
    table.RemoveCallBack(1, 3, 5, "a");
    EXPECT_EQ(table.callBackMap().size(), 1u);
    table.InvokeCallBack(1, 2, 0, {});
    EXPECT_EQ(mCalls.size(), 1u);

    table.RemoveCallBack(1, 2, 0, "a");
    EXPECT_TRUE(table.callBackMap().empty());
    EXPECT_EQ(mState.LiveRefs(), 0u);
    // Invoking a key that has no entry does nothing and raises no error.
    table.InvokeCallBack(1, 2, 0, {});
    EXPECT_EQ(mCalls.size(), 1u);
}

TEST_F(kv_callback2Test, InvokePassesTheValuesAndNilForNoData) {
    kv_callback2 table;
    Register(table, 3, 4, Recorder("f"), "a");
    table.InvokeCallBack(3, 4, -9, Bytes("payload"));
    table.InvokeCallBack(3, 4, 1, {});
    // The explicit length of 3 is needed because a string built from the bare literal would stop
    // at the zero byte.
    const std::string withZero("x\0y", 3);
    table.InvokeCallBack(3, 4, 2, Bytes(withZero));
    ASSERT_EQ(mCalls.size(), 3u);
    EXPECT_EQ(mCalls[0], (Call{"f", 3, 4, -9, "payload"}));
    EXPECT_EQ(mCalls[1], (Call{"f", 3, 4, 1, std::nullopt}));
    EXPECT_EQ(mCalls[2].data, withZero);
}

TEST_F(kv_callback2Test, BadRegistrationsRaiseScriptErrors) {
    kv_callback2 table;
    const auto expectError = [&](int index, std::string_view name, const char* text) {
        try {
            table.SetOnCallBack(1, 2, index, name);
            // Reached only when the registration did not throw, so a missing error is reported as
            // a failure.
            ADD_FAILURE() << "no error for " << name;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), text);
        }
    };
    // An empty function still takes a slot, giving a valid index whose content cannot be called.
    // Index 7 covers the other case, a slot that was never pushed.
    const int notFunction = mState.Push({});
    const int fn = mState.Push(Recorder("f"));
    expectError(notFunction, "a", "kv_callback : bad callback function type");
    expectError(7, "a", "kv_callback : bad callback function type");
    expectError(fn, "", "kv_callback : bad callback function name");
    // A refused registration leaves neither an entry nor a reference behind, even when only the
    // name was wrong.
    EXPECT_TRUE(table.callBackMap().empty());
    EXPECT_EQ(mState.LiveRefs(), 0u);
}

TEST_F(kv_callback2Test, FailingFunctionIsLoggedNotPassedOn) {
    testsupport::LogCapture log;
    kv_callback2 table;
    Register(table, 1, 1, [](int, int, int, std::optional<std::string_view>) { throw std::runtime_error("boom"); },
             "a");
    // A script function's exception ends inside InvokeCallBack and its message goes to the log, so
    // the code that dispatches commands keeps running.
    EXPECT_NO_THROW(table.InvokeCallBack(1, 1, 0, {}));
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(kv_callback2Test, FunctionMayRemoveItselfWhileRunning) {
    kv_callback2 table;
    int runs = 0;
    Register(table, 1, 1,
             [&](int, int, int, std::optional<std::string_view>) {
                 ++runs;
                 // Removes the entry whose function is executing at this moment, so InvokeCallBack
                 // must not depend on that entry once the call returns. The second invoke then
                 // finds nothing, and runs stays at 1.
                 table.RemoveCallBack(1, 1, 0, "a");
             },
             "a");
    table.InvokeCallBack(1, 1, 0, {});
    table.InvokeCallBack(1, 1, 0, {});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(mState.LiveRefs(), 0u);
}

TEST_F(kv_callback2Test, ClearingReleasesEveryReference) {
    {
        kv_callback2 table;
        Register(table, 1, 1, Recorder("f"), "a");
        Register(table, 1, 2, Recorder("g"), "b");
        EXPECT_EQ(mState.LiveRefs(), 2u);
        table.ClearLuaCallback();
        EXPECT_EQ(mState.LiveRefs(), 0u);
        EXPECT_TRUE(table.callBackMap().empty());

        // The table can be filled again after ClearLuaCallback, and below also after Dispose. The
        // last entry is left in place on purpose, so that the end of the scope has something to
        // release.
        Register(table, 2, 1, Recorder("h"), "c");
        table.Dispose();
        EXPECT_EQ(mState.LiveRefs(), 0u);
        Register(table, 2, 1, Recorder("h"), "c");
    }
    // The table's end releases what it still held.
    EXPECT_EQ(mState.LiveRefs(), 0u);
}

TEST_F(kv_callback2Test, WithoutAMainStateNothingIsCalled) {
    kv_callback2 table;
    Register(table, 1, 1, Recorder("f"), "a");
    kv_callback2::SetMainState(nullptr);
    table.InvokeCallBack(1, 1, 0, {});
    EXPECT_TRUE(mCalls.empty());
    EXPECT_THROW(table.SetOnCallBack(1, 2, 1, "b"), std::runtime_error);
    // The references died with the state: the entries go without being released.
    table.ClearLuaCallback();
    EXPECT_TRUE(table.callBackMap().empty());
    // The state object is in fact still alive here, so the remaining count of 1 shows that
    // clearing without a main state skips the release.
    EXPECT_EQ(mState.LiveRefs(), 1u);

    // A later state never sees the old entries.
    kv_callback2::SetMainState(&mState);
    table.InvokeCallBack(1, 1, 0, {});
    EXPECT_TRUE(mCalls.empty());
}

TEST_F(kv_callback2Test, StatusNumbersRaiseTheirEvents) {
    const std::pair<int, const char*> raised[] = {
        {10, "STATUS_GATE_CON_ING"}, {11, "STATUS_GATE_CON_OK"},    {12, "STATUS_GATE_CON_FAILED"},
        {13, "STATUS_GATE_DROPPED"}, {20, "STATUS_HOME_CON_ING"},   {21, "STATUS_HOME_CON_OK"},
        {22, "STATUS_HOME_CON_FAILED"}, {23, "STATUS_HOME_DROPPED"}, {30, "STATUS_ROOM_WORKING"},
        {31, "STATUS_ROOM_FAILED"},  {32, "STATUS_ROOM_DROPPED"},
    };
    // Comparing the whole list demands exactly one event per number. The sink receives only a
    // name, so the payload has no influence on it.
    for (const auto& [msg, name] : raised) {
        mEvents.clear();
        kv_callback2::InvokeSignalS(msg, Bytes("ignored"));
        EXPECT_EQ(mEvents, std::vector<std::string>{name}) << msg;
    }
    mEvents.clear();
    // Tries the neighbours of the valid groups, and 65536 + 31 to show that the number is not cut
    // to 16 bits, which would turn it into 31 and raise STATUS_ROOM_FAILED.
    for (int msg : {0, 1, 2, 4, -1, 9, 14, 19, 24, 29, 33, 65536 + 31}) kv_callback2::InvokeSignalS(msg, {});
    EXPECT_TRUE(mEvents.empty());
}

}  // namespace
