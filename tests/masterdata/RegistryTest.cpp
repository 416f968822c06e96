// The table registry, the row classes and the curve of curve_list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "masterdata/MBData.h"
#include "masterdata/MBInfoMgr.h"
#include "support/TestSupport.h"

namespace {

using namespace Plumo;

// Checks the table registry against a fixed list of names, then how a curve_list row turns its
// Values into an AnimationCurve and how such a curve evaluates. The list is in registry order, so
// adding or moving a table means changing it too. Each string in Values holds time, value, in
// tangent and out tangent. GetCurve builds the curve once and then returns the same object, so
// Values must be set before the first call. A malformed key is logged with the row's id and its
// index and left out; the others still form a curve.
TEST(Registry, SeventeenTablesFoundByExactName) {
    const std::vector<std::string> names = {"store_list",  "sound_list",    "sound_random", "define",
                                            "monster_list", "customer_list", "machine_list", "car_list",
                                            "fruit_list",   "fruit_grade",   "juice_grade",  "curve_list",
                                            "parking_list", "parking_grade", "farm_market",  "task_list",
                                            "dialog_list"};
    ASSERT_EQ(MBInfoMgr::All().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(MBInfoMgr::All()[i]->name, names[i]);
        EXPECT_EQ(MBInfoMgr::Find(names[i]), MBInfoMgr::All()[i]);
        EXPECT_EQ(MBInfoMgr::All()[i]->mapping.back(), "id");
    }
    const MBInfo* store = MBInfoMgr::Find("store_list");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->mapping, (std::vector<std::string>{"addGold", "discount", "prop", "cost", "item", "id"}));
    EXPECT_EQ(*store->mType, typeid(mb_data_store_list));
    // The registry must point at the same view object that the row class hands out, not at a
    // second one.
    EXPECT_EQ(store->mTable, &mb_data_store_list::GetView());
    EXPECT_EQ(MBInfoMgr::Find("Store_list"), nullptr);
    EXPECT_EQ(MBInfoMgr::Find("STORE_LIST"), nullptr);
    EXPECT_EQ(MBInfoMgr::Find(""), nullptr);
}

TEST(Registry, ANewTaskRowHasEmptyConditions) {
    const mb_data_task_list row;
    ASSERT_NE(row.Conditions, nullptr);
    EXPECT_TRUE(row.Conditions->empty());
}

TEST(Registry, ACurveRowBuildsItsCurveOnce) {
    mb_data_curve_list row;
    row.id = 100013;
    row.Values = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"0,0,0,0", "1,2,0,0"});
    engine::AnimationCurve* curve = row.GetCurve();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->length(), 2);
    EXPECT_EQ(row.GetCurve(), curve);
    // With flat tangents the midpoint is half way from 0 to 2. Before the first key and after the
    // last one the curve holds the end values, 0 and 2.
    EXPECT_FLOAT_EQ(curve->Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(curve->Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve->Evaluate(3.0f), 2.0f);
}

TEST(Registry, AMalformedCurveKeyIsLoggedWithTheRowAndSkipped) {
    mb_data_curve_list row;
    row.id = 7;
    // Key 1 has a part that is no number and key 2 has too few parts. Key 3 has one part too many,
    // which is ignored, so keys 0 and 3 remain.
    row.Values = std::make_shared<const std::vector<std::string>>(
        std::vector<std::string>{"0,0,1,1", "0.5,x,0,0", "1,1", "1,1,1,1,extra"});
    testsupport::LogCapture log;
    const engine::AnimationCurve* curve = row.GetCurve();
    ASSERT_EQ(curve->length(), 2);
    EXPECT_FLOAT_EQ(curve->Evaluate(0.25f), 0.25f);  // tangents of 1: a straight line
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_NE(log.Errors()[0].find("curve_list id 7: key 1"), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[1].find("key 2"), std::string::npos) << log.Errors()[1];
}

TEST(Registry, ACurvePartThatIsNotFiniteIsMalformed) {
    mb_data_curve_list row;
    row.id = 9;
    // Only key 0 is good. The last one fails because 1e40 is beyond the largest float, about
    // 3.4e38. With a single key left, the curve is constant on both sides of it.
    row.Values = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{
        "1,0,0,0", "nan,1,0,0", "inf,1,0,0", "2,infinity,0,0", "3,0,-inf,0", "4,0,0,NaN", "5,0,0,1e40"});
    testsupport::LogCapture log;
    const engine::AnimationCurve* curve = row.GetCurve();
    ASSERT_EQ(curve->length(), 1);
    EXPECT_FLOAT_EQ(curve->Evaluate(2.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve->Evaluate(0.5f), 0.0f);
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 6u);
    for (std::size_t i = 0; i < errors.size(); ++i)
        EXPECT_NE(errors[i].find("curve_list id 9: key " + std::to_string(i + 1)), std::string::npos) << errors[i];
}

TEST(AnimationCurve, CubicBetweenKeysByTheirTangents) {
    const engine::AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
    // At s = 0.25 this is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3
    const engine::AnimationCurve steep({{1, 0, 4, 0}, {0, 0, 0, 0}});  // keys put in time order
    EXPECT_EQ(steep.keys().front().time, 0.0f);
    // h11 is s^3 - s^2 = -0.125 at the middle, dt is 1 and the in tangent is 4, giving -0.5. Both
    // values are 0, so the tangent alone moves the curve.
    EXPECT_FLOAT_EQ(steep.Evaluate(0.5f), -0.5f);  // h11 * dt * inTangent of the second key
    EXPECT_EQ(engine::AnimationCurve().Evaluate(1.0f), 0.0f);
}

}  // namespace
