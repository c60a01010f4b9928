/*
 * Raises events and delegates with lambdas that record into captured locals, then checks which of
 * them ran. A Subscription owns its registration: leaving scope or calling reset ends delivery,
 * even from inside a handler, and it may outlive the event itself.
 */
#include <gtest/gtest.h>

#include "platform/core/Event.hpp"

using namespace platform;

TEST(Event, SubscriptionRemovesItselfAndReportsSubscribers) {
    Event<int> e;
    int sum = 0;
    EXPECT_FALSE(e.hasSubscribers());
    {
        Subscription s = e.subscribe([&](int v) { sum += v; });
        EXPECT_TRUE(e.hasSubscribers());
        e.raise(3);
    }
    EXPECT_FALSE(e.hasSubscribers());
    e.raise(4);
    EXPECT_EQ(sum, 3);
}

TEST(Event, UnsubscribingDuringDispatchSkipsRemovedHandlers) {
    Event<> e;
    std::vector<int> calls;
    Subscription a, b, c, late;
    a = e.subscribe([&] {
        calls.push_back(1);
        b.reset();  // removes a later handler
        a.reset();  // and itself
    });
    b = e.subscribe([&] { calls.push_back(2); });
    c = e.subscribe([&] {
        calls.push_back(3);
        if (!late.active()) late = e.subscribe([&] { calls.push_back(4); });  // added during dispatch: next raise
    });
    // Handler 1 drops b and a, so 2 is skipped while 3 still runs. The next raise finds c and then
    // late.
    e.raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    calls.clear();
    e.raise();
    EXPECT_EQ(calls, (std::vector<int>{3, 4}));
}

TEST(Event, SubscriptionOutlivingEventIsHarmless) {
    Subscription s;
    {
        Event<> e;
        s = e.subscribe([] {});
    }
    s.reset();
    SUCCEED();
}

TEST(Delegate, ReturnsLastHandlersResult) {
    Delegate<bool(int)> d;
    EXPECT_FALSE(d.raise(1));
    auto s1 = d.subscribe([](int) { return true; });
    auto s2 = d.subscribe([](int v) { return v > 5; });
    // s2 was subscribed last, so its 1 > 5, false, hides the true from s1.
    EXPECT_FALSE(d.raise(1));
    EXPECT_TRUE(d.raise(9));
}
