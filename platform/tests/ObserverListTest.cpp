/*
 * Checks how observers are told of a value, directly through notify or on a later turn through
 * post and postLatest. A subscription object keeps its observer registered until it is reset or
 * destroyed, so each test holds on to it for as long as it should hear. The posted cases run on a
 * virtual clock, and nothing arrives until the test runs it.
 */
#include "core/runtime/VirtualClock.h"
#include "platform/ObserverList.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace vantrel;

TEST(ObserverListTest, NotifiesInOrderUntilTheSubscriptionIsDropped)
{
    ObserverList<int> observers;
    std::vector<int> heard;
    Subscription first = observers.subscribe([&](int v) { heard.push_back(v); });
    std::optional<Subscription> second = observers.subscribe([&](int v) { heard.push_back(v * 10); });
    observers.notify(1);
    second.reset();
    observers.notify(2);
    first.reset();
    observers.notify(3);
    // The first notice reaches both observers as 1 and 10, the second reaches the remaining one as
    // 2, and the third reaches nobody.
    EXPECT_EQ(heard, (std::vector<int>{1, 10, 2}));
    EXPECT_TRUE(observers.isEmpty());
}

TEST(ObserverListTest, ObserversMayUnsubscribeAndSubscribeWhileNotified)
{
    ObserverList<> observers;
    std::vector<char> heard;
    Subscription later;
    Subscription b;
    Subscription a = observers.subscribe([&] {
        heard.push_back('a');
        b.reset(); // removed before its turn: hears nothing
        // The check keeps the second notice from replacing the subscription made during the first.
        if (!later.isActive())
            later = observers.subscribe([&] { heard.push_back('l'); }); // first hears the next notice
    });
    b = observers.subscribe([&] { heard.push_back('b'); });
    observers.notify();
    EXPECT_EQ(heard, (std::vector<char>{'a'}));
    observers.notify();
    // The second notice reaches the observer added during the first, after the older one; the
    // removed one stays silent.
    EXPECT_EQ(heard, (std::vector<char>{'a', 'a', 'l'}));
}

TEST(ObserverListTest, ASubscriptionMayOutliveItsList)
{
    Subscription subscription;
    {
        ObserverList<bool> observers;
        subscription = observers.subscribe([](bool) {});
    }
    subscription.reset(); // must not touch the destroyed list
    EXPECT_FALSE(subscription.isActive());
}

TEST(ObserverListTest, PostedNoticesArriveOnALaterTurnOneEach)
{
    VirtualClock clock;
    ObserverList<int> observers;
    std::vector<int> heard;
    Subscription subscription = observers.subscribe([&](int v) { heard.push_back(v); });
    observers.post(clock, 1);
    observers.post(clock, 2);
    EXPECT_TRUE(heard.empty()) << "never inline";
    clock.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

TEST(ObserverListTest, LatestPostsMergeUntilTheirTurn)
{
    VirtualClock clock;
    ObserverList<int> observers;
    std::vector<int> heard;
    Subscription subscription = observers.subscribe([&](int v) { heard.push_back(v); });
    observers.postLatest(clock, 1);
    observers.postLatest(clock, 2);
    observers.postLatest(clock, 3);
    EXPECT_TRUE(heard.empty());
    clock.runUntilIdle();
    // The three posts share one turn, which delivers the newest value, whereas post would deliver
    // 1, 2 and 3.
    EXPECT_EQ(heard, (std::vector<int>{3}));
    // After its turn a post is news again.
    observers.postLatest(clock, 4);
    clock.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<int>{3, 4}));
}

TEST(ObserverListTest, APostOutlivingItsListOrItsObserverTellsNobody)
{
    VirtualClock clock;
    int heard = 0;
    {
        // Leaving this block destroys the subscription and then the list while both posts are
        // still queued. They run below, together with the post whose observer was dropped.
        ObserverList<> observers;
        Subscription subscription = observers.subscribe([&] { ++heard; });
        observers.post(clock);
        observers.postLatest(clock);
    }
    ObserverList<> observers;
    Subscription subscription = observers.subscribe([&] { ++heard; });
    observers.post(clock);
    subscription.reset(); // dropped before the notice's turn
    clock.runUntilIdle();
    EXPECT_EQ(heard, 0);
}
