/*
 * Checks that a raised UI event goes, with its arguments in order, to the one sink installed at
 * that moment, and is dropped when there is none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log/FWStringBuilder.h"
#include "foundation/shell/UiEvents.h"

namespace {

class ActivityUiEventsTest : public ::testing::Test {
protected:
    // The sinks capture this, so the sink must be removed before the fixture goes away.
    ~ActivityUiEventsTest() override { UiEvents::SetSink({}); }
    std::vector<std::string> got;
};

TEST_F(ActivityUiEventsTest, EventsReachTheSinkWithTheirArgumentsAndAreDroppedWithoutOne) {
    UiEvents::CallOnEvent("DROPPED");
    EXPECT_FALSE(UiEvents::HasSink());
    UiEvents::SetSink([this](std::string_view name, UiEvents::Args args) {
        std::string line(name);
        for (const FormatArg& arg : args) {
            const FormatArg one[] = {arg};
            // Each argument is formatted on its own, which turns true into "True" and 25 into
            // "25".
            line += " " + FWStringBuilder::Format("{0}", one);
        }
        got.push_back(line);
    });
    EXPECT_TRUE(UiEvents::HasSink());
    UiEvents::CallOnEvent("ZANDOR_FLUSH_EEA");
    UiEvents::CallOnEvent("ZANDOR_ADD_COINS", 25, "gold", true);
    EXPECT_EQ(got, (std::vector<std::string>{"ZANDOR_FLUSH_EEA", "ZANDOR_ADD_COINS 25 gold True"}));
    UiEvents::SetSink({});
    UiEvents::CallOnEvent("DROPPED");
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(ActivityUiEventsTest, ASinkMayReplaceItselfWhileItRuns) {
    UiEvents::SetSink([this](std::string_view name, UiEvents::Args) {
        got.emplace_back(name);
        // The replacement takes effect at once: the nested event, raised while the first sink is
        // still running, already reaches the second one, and so does "THIRD".
        UiEvents::SetSink([this](std::string_view inner, UiEvents::Args) { got.push_back("second:" + std::string(inner)); });
        UiEvents::CallOnEvent("NESTED");
    });
    UiEvents::CallOnEvent("FIRST");
    UiEvents::CallOnEvent("THIRD");
    EXPECT_EQ(got, (std::vector<std::string>{"FIRST", "second:NESTED", "second:THIRD"}));
}

}  // namespace
