#include "platform/ObserverList.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace vantrel;

TEST(ObserverListTest, NotifiesInOrderUntilTheSubscriptionIsDropped)
{
    ObserverList<int> observers;
    std::vector<int> heard;
    Subscription first = observers.add([&](int v) { heard.push_back(v); });
    std::optional<Subscription> second = observers.add([&](int v) { heard.push_back(v * 10); });
    observers.notify(1);
    second.reset();
    observers.notify(2);
    first.reset();
    observers.notify(3);
    EXPECT_EQ(heard, (std::vector<int>{1, 10, 2}));
    EXPECT_TRUE(observers.isEmpty());
}

TEST(ObserverListTest, ObserversMayUnsubscribeAndSubscribeWhileNotified)
{
    ObserverList<> observers;
    std::vector<char> heard;
    Subscription later;
    Subscription b;
    Subscription a = observers.add([&] {
        heard.push_back('a');
        b.reset(); // removed before its turn: hears nothing
        if (!later.isActive())
            later = observers.add([&] { heard.push_back('l'); }); // first hears the next notice
    });
    b = observers.add([&] { heard.push_back('b'); });
    observers.notify();
    EXPECT_EQ(heard, (std::vector<char>{'a'}));
    observers.notify();
    EXPECT_EQ(heard, (std::vector<char>{'a', 'a', 'l'}));
}

TEST(ObserverListTest, ASubscriptionMayOutliveItsList)
{
    Subscription subscription;
    {
        ObserverList<bool> observers;
        subscription = observers.add([](bool) {});
    }
    subscription.reset(); // must not touch the destroyed list
    EXPECT_FALSE(subscription.isActive());
}
