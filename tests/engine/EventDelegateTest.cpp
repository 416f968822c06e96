// Event-delegate lists: entries run in order, a throwing entry is logged and the rest still
// run, and a list changed by one of its entries changes only later runs.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/EventDelegate.h"
#include "engine/Log.h"

namespace {

TEST(EventDelegate, EntriesRunInOrderAndOneFailureStopsNothing) {
    engine::EventDelegate::List list;
    std::string seen;
    std::vector<std::string> errors;
    int listener = engine::Log::AddListener([&](engine::LogType type, std::string_view text) {
        if (type == engine::LogType::Error) errors.emplace_back(text);
    });
    engine::EventDelegate::Add(list, [&] { seen += 'a'; });
    engine::EventDelegate::Add(list, [&] { throw std::runtime_error("broken entry"); });
    list.push_back(std::make_shared<engine::EventDelegate>());  // no callback: nothing
    engine::EventDelegate::Add(list, [&] {
        seen += 'c';
        engine::EventDelegate::Add(list, [&] { seen += 'd'; });
    });
    engine::EventDelegate::Execute(list);
    EXPECT_EQ(seen, "ac") << "an entry added while the list runs waits for the next run";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken entry"), std::string::npos);
    engine::EventDelegate::Execute(list);
    EXPECT_EQ(seen, "acacd");
    engine::Log::RemoveListener(listener);
}

}  // namespace
