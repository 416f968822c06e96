/*
 * Checks a pool that keeps returned objects and hands out the last one kept first, or a new
 * default object when it holds none. Objects move in and out as unique_ptr, so the pool owns them
 * only while they are kept.
 */
#include "foundation/CacheList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The tag tells a kept object from a new one, whose tag is 0.
struct Request {
    int tag = 0;
};

TEST(CacheListTest, GetTakesTheLastKeptObjectThenMakesNewOnes) {
    Plumo::CacheList<Request> cache(20);
    auto a = std::make_unique<Request>();
    auto b = std::make_unique<Request>();
    Request* rawA = a.get();
    Request* rawB = b.get();
    cache.Put(std::move(a));
    cache.Put(std::move(b));
    EXPECT_EQ(cache.Get().get(), rawB);
    EXPECT_EQ(cache.Get().get(), rawA);
    auto fresh = cache.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->tag, 0);
    EXPECT_EQ(cache.Count(), 0u);
}

TEST(CacheListTest, PutOfAListKeepsItsItemsInOrderAndEmptiesIt) {
    // Two items are kept although the constructor got 0, so that number is no upper limit.
    Plumo::CacheList<Request> cache(0);
    std::vector<std::unique_ptr<Request>> items;
    items.push_back(std::make_unique<Request>(Request{1}));
    items.push_back(std::make_unique<Request>(Request{2}));
    cache.Put(items);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(cache.Get()->tag, 2);
    EXPECT_EQ(cache.Get()->tag, 1);

    std::vector<std::unique_ptr<Request>> none;
    cache.Put(none);
    EXPECT_EQ(cache.Count(), 0u);

    // A none item is kept as none; Clear drops everything kept.
    cache.Put(nullptr);
    EXPECT_EQ(cache.Get(), nullptr);
    cache.Put(std::make_unique<Request>(Request{5}));
    cache.Put(std::make_unique<Request>(Request{6}));
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    // Tag 0 shows a new object, neither 5 nor 6.
    EXPECT_EQ(cache.Get()->tag, 0);
}

}  // namespace
