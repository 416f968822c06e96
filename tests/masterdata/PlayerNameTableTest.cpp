// The player-name table's three sources: en/player_name as bytes of its own, else
// mb/en/player_name, else none.
#include <gtest/gtest.h>

#include "MasterDataFixture.h"
#include "masterdata/mb_autoname_sp.h"

namespace mbtest {
namespace {

class PlayerNameTableTest : public MasterDataFixture {
protected:
    void TearDown() override {
        mb_autoname_sp::Reset();
        MasterDataFixture::TearDown();
    }
    // The first cell of the table's first row, or "none".
    static std::string First() {
        if (!mb_autoname_sp::m_na) return "none";
        if (mb_autoname_sp::m_na->Lines.empty()) return "no rows";
        const std::string* cell = mb_autoname_sp::m_na->Lines.front()->Item(0);
        return cell ? *cell : "null";
    }
};

TEST_F(PlayerNameTableTest, TheSourcesInOrder) {
    Resource("en/player_name.txt", "part\nfirst\n");
    Resource("mb/en/player_name.txt", "part\nsecond\n");
    mb_autoname_sp::init();
    EXPECT_EQ(mb_autoname_sp::k_autoname_local, "en");
    EXPECT_EQ(First(), "first");

    mb_autoname_sp::Reset();
    Resource("en/player_name.txt", "");  // empty: the next source serves
    mb_autoname_sp::init();
    EXPECT_EQ(First(), "second");

    mb_autoname_sp::Reset();
    Remove("en/player_name.txt");
    Remove("mb/en/player_name.txt");
    mb_autoname_sp::init();
    EXPECT_EQ(First(), "none");
}

}  // namespace
}  // namespace mbtest
