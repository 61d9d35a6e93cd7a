/*
 * Covers the checks on an update feed address and its public key, and the flags that decide when
 * an immediate update check may begin. UpdateConfiguration validates in its constructor and throws
 * a ValidationError, so an object that exists holds trimmed values that passed the checks.
 * ImmediateUpdateCheck keeps two flags, enabled and pending, which its methods change together.
 */
#include "core/UpdateConfiguration.h"
#include "tests/support/FailureOf.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

using V = UpdateConfiguration::ValidationError;

const QString key32 = QStringLiteral("ICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICA="); // 32 bytes
const QString feed = QStringLiteral("https://updates.example.org/vantrel/appcast.xml");

// Constructs a configuration only to see whether it throws. nullopt means the values were
// accepted.
std::optional<V> failure(const std::optional<QString> &f, const std::optional<QString> &k)
{
    return test::failureOf<V>([&] { UpdateConfiguration configuration(f, k); });
}

} // namespace

TEST(UpdateConfigurationTest, AcceptsAndTrims)
{
    // Surrounding white space is removed from both values, including the ideographic space U+3000
    // and not just ASCII blanks.
    const UpdateConfiguration c(" \t" + feed + "\n", "\r\n" + key32 + QChar(0x3000));
    EXPECT_EQ(c.feedURL, QUrl(feed));
    EXPECT_EQ(c.feedURL.toString(), feed);
    EXPECT_EQ(c.publicKey, key32);

    const UpdateConfiguration upper("HTTPS://updates.example.org:8443/feed.xml?channel=beta&x=%20", key32);
    EXPECT_EQ(upper.feedURL.port(), 8443);
    EXPECT_EQ(upper.feedURL.query(QUrl::FullyEncoded), "channel=beta&x=%20");
    // The scheme is compared in lower case, so HTTPS and https give equal configurations.
    EXPECT_EQ(upper, UpdateConfiguration("https://updates.example.org:8443/feed.xml?channel=beta&x=%20", key32));
}

TEST(UpdateConfigurationTest, ValidationTable)
{
    struct Row {
        // Base64 of 31, 32 or 33 bytes is 44 characters long in each case, so the text length
        // cannot tell a good key from a bad one and the decoded size has to be checked. Only outer
        // white space is trimmed. A decoder that skips unknown characters would let the rows with
        // an inner space or line break through.
        std::optional<QString> feed, key;
        std::optional<V> failure;
    };
    // clang-format off
    const Row rows[] = {
        {feed, key32, std::nullopt},
        {"https://[2001:db8::1]/feed", key32, std::nullopt},
        // missing: absent, blank, unexpanded build settings (checked before the URL is parsed)
        {std::nullopt, key32, V::missingConfiguration},
        {" \n ", key32, V::missingConfiguration},
        {feed, std::nullopt, V::missingConfiguration},
        {feed, "\t", V::missingConfiguration},
        {"$(VANTREL_FEED_URL)", key32, V::missingConfiguration},
        {"http://x", "$(VANTREL_PUBLIC_KEY)", V::missingConfiguration},
        {std::nullopt, "not base64", V::missingConfiguration},
        // feed address
        {"http://updates.example.org/feed", key32, V::invalidFeedURL},
        {"ftp://updates.example.org/feed", key32, V::invalidFeedURL},
        {"updates.example.org/feed", key32, V::invalidFeedURL},
        {"//updates.example.org/feed", key32, V::invalidFeedURL},
        {"https:///feed", key32, V::invalidFeedURL},
        {"https:updates.example.org", key32, V::invalidFeedURL},
        {"https://user@updates.example.org/feed", key32, V::invalidFeedURL},
        {"https://:secret@updates.example.org/feed", key32, V::invalidFeedURL},
        {"https://@updates.example.org/feed", key32, V::invalidFeedURL},
        {"https://updates.example.org/feed#top", key32, V::invalidFeedURL},
        {"https://updates.example.org/feed#", key32, V::invalidFeedURL},
        {"https://updates example.org/feed", key32, V::invalidFeedURL},
        {"https://updates.example.org/%zz", key32, V::invalidFeedURL},
        {"https://updates.example.org/feed", "invalid", V::invalidPublicKey}, // the feed is checked first
        // key
        {feed, "ICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgIA==", V::invalidPublicKey},      // 31 bytes
        {feed, "ICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAg", V::invalidPublicKey},      // 33 bytes
        {feed, "ICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICA", V::invalidPublicKey},       // unpadded
        {feed, "ICAgICAgICAgICAgICAgICAg ICAgICAgICAgICAgICA=", V::invalidPublicKey},     // inner space
        {feed, "ICAgICAgICAgICAgICAgICAg\nICAgICAgICAgICAgICA=", V::invalidPublicKey},    // inner line break
        {feed, "ICAgICAgICAgICAgICAgICAgICAgICAgICAgICAg-_A=", V::invalidPublicKey},     // URL alphabet
        {feed, "ICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgI=A=", V::invalidPublicKey},
        {feed, QString::fromUtf8("ICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICé="), V::invalidPublicKey},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(failure(row.feed, row.key), row.failure)
            << row.feed.value_or("<none>").toStdString() << " / " << row.key.value_or("<none>").toStdString();
}

TEST(ImmediateUpdateCheckTest, SwitchingOnAsksForOneCheck)
{
    ImmediateUpdateCheck check;
    EXPECT_EQ(check, (ImmediateUpdateCheck{false, false}));
    check.deferBackgroundCheck(); // disabled: nothing is deferred
    EXPECT_FALSE(check.isPending);
    // Going from off to on is what requests a check, so both flags become true.
    check.setEnabled(true);
    EXPECT_EQ(check, (ImmediateUpdateCheck{true, true}));
    // Repeating the call must not drop a check that is still waiting.
    check.setEnabled(true);
    EXPECT_TRUE(check.isPending);
    // Clears the pending flag. The setEnabled(true) that follows is no change of state, so it does
    // not request another check.
    check.didBeginCheck();
    check.setEnabled(true); // already on: no new check
    EXPECT_EQ(check, (ImmediateUpdateCheck{true, false}));
    // The same call did nothing while disabled. Now that checks are enabled, it marks one as
    // pending again.
    check.deferBackgroundCheck();
    EXPECT_TRUE(check.isPending);
    // Switching off also drops the pending check, so it cannot run later.
    check.setEnabled(false);
    EXPECT_EQ(check, (ImmediateUpdateCheck{false, false}));
}

// Starts from the one combination that allows a check and then changes a single input per line:
// first each of the three arguments, then each flag. The second argument has to be false, the
// other two true.
TEST(ImmediateUpdateCheckTest, CanBeginOnlyWhenEverythingAllows)
{
    const ImmediateUpdateCheck ready{true, true};
    EXPECT_TRUE(ready.canBegin(true, false, true));
    EXPECT_FALSE(ready.canBegin(false, false, true));
    EXPECT_FALSE(ready.canBegin(true, true, true));
    EXPECT_FALSE(ready.canBegin(true, false, false));
    EXPECT_FALSE((ImmediateUpdateCheck{true, false}).canBegin(true, false, true));
    // Built directly, because setEnabled(false) would have cleared the pending flag. It shows that
    // canBegin tests the enabled flag itself and does not rely on pending alone.
    EXPECT_FALSE((ImmediateUpdateCheck{false, true}).canBegin(true, false, true));
}
