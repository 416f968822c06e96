/*
 * Checks that layer names resolve to the project's numbers, and that SetLayers makes later lookups
 * use another table. The table is static state, so the fixture resets it after each test to keep
 * one test's settings from reaching the next.
 */
#include "foundation/LayerManager.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class LayerManagerTest : public ::testing::Test {
protected:
    void TearDown() override { LayerManager::ResetLayers(); }
};

TEST_F(LayerManagerTest, TheProjectDefinesTheFiveNamedLayers) {
    EXPECT_EQ(LayerManager::Default(), 0);
    EXPECT_EQ(LayerManager::Wimb(), 5);
    EXPECT_EQ(LayerManager::Player(), 8);
    EXPECT_EQ(LayerManager::Shadow(), 9);
    EXPECT_EQ(LayerManager::Map(), 10);
    // Distinct numbers, so comparing an object's layer tells the layers apart.
    const std::set<int> numbers = {LayerManager::Default(), LayerManager::Wimb(), LayerManager::Player(),
                                   LayerManager::Shadow(), LayerManager::Map()};
    EXPECT_EQ(numbers.size(), 5u);
}

TEST_F(LayerManagerTest, OtherLayerSettingsAreLookedUpAgainAndMissingNamesReadMinusOne) {
    EXPECT_EQ(LayerManager::Map(), 10);  // the numbers are taken from the project's table first
    // Replaces the table and does not merge into it: Map moves from 10 to 9, and Shadow, which had
    // 9, now reads -1.
    LayerManager::SetLayers({{"Default", 0}, {"Map", 9}});
    EXPECT_EQ(LayerManager::Map(), 9);
    EXPECT_EQ(LayerManager::Default(), 0);
    EXPECT_EQ(LayerManager::Wimb(), -1);
    EXPECT_EQ(LayerManager::Player(), -1);
    EXPECT_EQ(LayerManager::Shadow(), -1);
    EXPECT_EQ(LayerManager::NameToLayer("Nothing"), -1);
    EXPECT_EQ(LayerManager::NameToLayer("map"), -1);  // names are exact
}

}  // namespace
