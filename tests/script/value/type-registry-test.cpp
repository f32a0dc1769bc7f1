/*
 * Checks that equal GUID texts lead to one TypeKey, whether asked for through a cache, without
 * one, or from many threads at once. The registry is shared by the tests and keeps the caller's
 * text pointer, so texts handed to it must have static lifetime.
 */
#include "script/runtime/value/type-registry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Nuvra::Script;

TEST(TypeRegistry, EqualTextsGiveOneKey) {
    static const char first[] = "{00000000-0000-0000-0000-0000000000A1}";
    static const char second[] = "{00000000-0000-0000-0000-0000000000A1}";
    TypeKeyCache cacheA{nullptr};
    TypeKeyCache cacheB{nullptr};
    TypeKey* a = getTypeKey(&cacheA, first);
    TypeKey* b = getTypeKey(&cacheB, second);
    EXPECT_EQ(a, b);
    // Compares addresses, not characters: the key holds the first caller's array.
    EXPECT_EQ(a->guidText, first);
    EXPECT_EQ(cacheA.load(), a);
    EXPECT_EQ(getTypeKey(second), a);
}

TEST(TypeRegistry, ManyKeysInAnyOrderKeepAValidTree) {
    // Filled completely before the first insert, so that growth of the vector cannot disturb
    // pointers the keys hold.
    static std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i) {
        char text[40];
        // For i = 3 the first group is 23757 % 1000 = 757, printed 000002F5; the last group is i
        // itself and keeps texts distinct.
        std::snprintf(text, sizeof text, "{%08X-0000-0000-0000-%012X}", i * 7919 % 1000, i);
        texts.emplace_back(text);
    }
    std::shuffle(texts.begin(), texts.end(), std::mt19937(5));
    for (const std::string& text : texts) {
        TypeRegistry::instance().findOrInsert(text.c_str());
        ASSERT_TRUE(TypeRegistry::instance().isValidTree());
    }
    for (const std::string& text : texts) {
        EXPECT_EQ(TypeRegistry::instance().find(text.c_str())->guidText, text.c_str());
    }
}

TEST(TypeRegistry, ConcurrentFirstUseGivesOneKey) {
    static const char guid[] = "{11111111-2222-3333-4444-555555555555}";
    constexpr int threadCount = 32;
    TypeKeyCache sharedCache{nullptr};
    std::vector<TypeKey*> seen(threadCount);
    std::vector<TypeKeyCache> ownCaches(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            TypeKey* shared = getTypeKey(&sharedCache, guid);
            TypeKey* own = getTypeKey(&ownCaches[i], guid);
            // Each thread writes only its own element, read after the join; null marks a mismatch.
            seen[i] = shared == own ? own : nullptr;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (TypeKey* key : seen) {
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key, seen[0]);
    }
}
