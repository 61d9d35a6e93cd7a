#include "platform/updater/UpdateFeed.h"
#include "platform/updater/tests/UpdaterTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QString signature = QString::fromLatin1(QByteArray(64, 'S').toBase64());

FeedItem release(const QString &version, const QString &length = QString())
{
    return {version, QStringLiteral("https://updates.example/Vantrel-%1.tar.gz").arg(version), signature, length,
            QStringLiteral("Vantrel %1").arg(version)};
}

std::vector<UpdateFeed::Release> parsed(const QByteArray &xml)
{
    auto result = UpdateFeed::parse(xml);
    if (const auto *failure = std::get_if<UpdateFeed::Failure>(&result)) {
        ADD_FAILURE() << failure->message.toStdString();
        return {};
    }
    return std::get<std::vector<UpdateFeed::Release>>(result);
}

QString failureOf(const QByteArray &xml)
{
    auto result = UpdateFeed::parse(xml);
    if (const auto *failure = std::get_if<UpdateFeed::Failure>(&result))
        return failure->message;
    return QString();
}

} // namespace

TEST(UpdateVersionTest, OnlyDottedNumbersParse)
{
    struct Row {
        const char *text;
        bool parses;
    };
    // clang-format off
    const Row rows[] = {
        {"1", true},           {"1.2", true},       {"1.2.10", true},       {"0.1.0.7", true},
        {"1.2.3.4.5", false},  {"v1.2", false},     {"1.2-beta", false},    {"1..2", false},
        {"", false},           {" 1.2", false},     {"1.2.", false},        {"1234567890", false},
        {"-1.2", false},       {"1.2 3", false},    {"\xd9\xa1.2", false},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(UpdateFeed::parseVersion(QString::fromUtf8(row.text)).has_value(), row.parses) << row.text;
    EXPECT_EQ(UpdateFeed::parseVersion(QStringLiteral("1.2.10")), QVersionNumber({1, 2, 10}));
}

TEST(UpdateFeedTest, ReadsEveryReleaseWithItsDownloadAndSignature)
{
    const auto releases = parsed(feedXml({release(QStringLiteral("1.2.0"), QStringLiteral("4096")),
                                          release(QStringLiteral("1.10"), QStringLiteral("0"))}));
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(releases[0].update.version, QStringLiteral("1.2.0"));
    EXPECT_EQ(releases[0].update.title, QStringLiteral("Vantrel 1.2.0"));
    EXPECT_EQ(releases[0].update.downloadUrl, QUrl(QStringLiteral("https://updates.example/Vantrel-1.2.0.tar.gz")));
    EXPECT_EQ(releases[0].update.length, 4096);
    EXPECT_EQ(releases[0].signature, QByteArray(64, 'S'));
    EXPECT_EQ(releases[1].version, QVersionNumber({1, 10}));
    EXPECT_EQ(releases[1].update.length, -1) << "RSS writes 0 for an unknown size";
}

TEST(UpdateFeedTest, ToleratesWhitespaceUnknownElementsAndAnEmptyChannel)
{
    const QByteArray xml =
        QByteArrayLiteral(
            "<rss version='2.0' xmlns:vantrel='urn:vantrel:update-feed:1' xmlns:other='urn:other'>"
            "<channel><link>https://updates.example/</link><other:thing><item>not ours</item></other:thing>"
            "<item><description><![CDATA[<b>notes</b>]]></description>"
            "<vantrel:version>\n  2.0\n</vantrel:version>"
            "<enclosure url=' https://updates.example/a.deb ' vantrel:edSignature='")
        + signature.toLatin1() + QByteArrayLiteral("'/></item></channel></rss><!-- trailing comment -->");
    const auto releases = parsed(xml);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].update.version, QStringLiteral("2.0"));
    EXPECT_EQ(releases[0].update.title, QString());
    EXPECT_TRUE(parsed(feedXml({})).empty());
}

TEST(UpdateFeedTest, TitlesAreOneBoundedLineOfPlainText)
{
    FeedItem item = release(QStringLiteral("3.0"));
    item.title = QStringLiteral("Line one\n\tline two\u200e") + QString(500, u'x');
    const auto releases = parsed(feedXml({item}));
    ASSERT_EQ(releases.size(), 1u);
    const QString title = releases[0].update.title;
    EXPECT_EQ(title.size(), UpdateFeed::maximumTitleLength);
    EXPECT_TRUE(title.startsWith(QStringLiteral("Line one line two") + QChar(u'x')));
    EXPECT_TRUE(title.endsWith(QChar(0x2026)));
}

TEST(UpdateFeedTest, ReleaseNotesArePlainTextOrLeftOut)
{
    struct Row {
        const char *name;
        QString description; // as it stands in the feed's XML
        QString notes;
    };
    const std::vector<Row> rows = {
        {"none", QString(), QString()},
        {"lines kept, each trimmed, blank runs shortened, controls dropped",
         QStringLiteral("  Faster lists.\r\n\n\n\n\t- Fixes \u200efor two monitors.  \n"),
         QStringLiteral("Faster lists.\n\n- Fixes for two monitors.")},
        {"escaped markup is left out", QStringLiteral("&lt;p&gt;Faster&lt;/p&gt;"), QString()},
        {"markup in CDATA is left out", QStringLiteral("<![CDATA[<ul><li>Faster</li></ul>]]>"), QString()},
        {"a lone angle bracket is text", QStringLiteral("1 &lt; 2 &amp; more"), QStringLiteral("1 < 2 & more")},
    };
    for (const Row &row : rows) {
        QByteArray xml = feedXml({release(QStringLiteral("2.0"))});
        if (!row.description.isNull())
            xml.replace("<item>", "<item><description>" + row.description.toUtf8() + "</description>");
        const auto releases = parsed(xml);
        ASSERT_EQ(releases.size(), 1u) << row.name;
        EXPECT_EQ(releases[0].update.notes, row.notes) << row.name;
    }

    QByteArray longNotes = feedXml({release(QStringLiteral("2.0"))});
    longNotes.replace("<item>", "<item><description>" + QByteArray(10'000, 'n') + "</description>");
    const auto bounded = parsed(longNotes);
    ASSERT_EQ(bounded.size(), 1u);
    EXPECT_EQ(bounded[0].update.notes.size(), UpdateFeed::maximumNotesLength);
    EXPECT_TRUE(bounded[0].update.notes.endsWith(QChar(0x2026)));

    QByteArray twice = feedXml({release(QStringLiteral("2.0"))});
    twice.replace("<item>", "<item><description>a</description><description>b</description>");
    EXPECT_TRUE(std::holds_alternative<UpdateFeed::Failure>(UpdateFeed::parse(twice)));
}

TEST(UpdateFeedTest, RefusesBrokenFeedsWithAReason)
{
    FeedItem httpDownload = release(QStringLiteral("2.0"));
    httpDownload.url = QStringLiteral("http://updates.example/a.deb");
    FeedItem userInUrl = release(QStringLiteral("2.0"));
    userInUrl.url = QStringLiteral("https://user:secret@updates.example/a.deb");
    FeedItem emptyUserInUrl = release(QStringLiteral("2.0"));
    emptyUserInUrl.url = QStringLiteral("https://@updates.example/a.deb");
    FeedItem relativeUrl = release(QStringLiteral("2.0"));
    relativeUrl.url = QStringLiteral("/a.deb");
    FeedItem shortSignature = release(QStringLiteral("2.0"));
    shortSignature.signature = QString::fromLatin1(QByteArray(63, 'S').toBase64());
    FeedItem badBase64 = release(QStringLiteral("2.0"));
    badBase64.signature = signature.left(40) + QStringLiteral("!!") + signature.mid(42);
    FeedItem noSignature = release(QStringLiteral("2.0"));
    noSignature.signature.clear();

    struct Row {
        const char *name;
        QByteArray xml;
        const char *reason;
    };
    // clang-format off
    const Row rows[] = {
        {"empty", "  \n", "empty"},
        {"not XML", "This is not a feed.", "not valid XML"},
        {"JSON", "{\"version\": \"2.0\"}", "not valid XML"},
        {"HTML", "<html><body>Gone</body></html>", "not an RSS feed"},
        {"truncated", feedXml({release(QStringLiteral("2.0"))}).left(150), "cut off"},
        {"doctype", "<?xml version='1.0'?><!DOCTYPE rss [<!ENTITY a 'aaaa'>]><rss><channel/></rss>",
         "document type"},
        {"unparsable version", feedXml({release(QStringLiteral("1.0")), release(QStringLiteral("2.0 beta"))}),
         "Release 2 in the update feed has a version that cannot be read: \"2.0 beta\""},
        {"placeholder as version", feedXml({release(QStringLiteral("%2$@"))}),
         "Release 1 in the update feed has a version that cannot be read: \"%2$@\""},
        {"missing version",
         "<rss xmlns:vantrel='urn:vantrel:update-feed:1'><channel><item><enclosure url='https://a.example/x' "
         "vantrel:edSignature='" + signature.toLatin1() + "'/></item></channel></rss>",
         "has no version"},
        {"missing enclosure",
         "<rss xmlns:vantrel='urn:vantrel:update-feed:1'><channel><item><vantrel:version>2</vantrel:version>"
         "</item></channel></rss>",
         "has no download"},
        {"version in another namespace",
         "<rss xmlns:v='urn:other'><channel><item><v:version>2</v:version></item></channel></rss>", "has no version"},
        {"two enclosures",
         "<rss xmlns:vantrel='urn:vantrel:update-feed:1'><channel><item><vantrel:version>2</vantrel:version>"
         "<enclosure url='https://a.example/x'/><enclosure url='https://a.example/y'/></item></channel></rss>",
         "twice"},
        {"http download", feedXml({httpDownload}), "not a secure (https) address"},
        {"user in download address", feedXml({userInUrl}), "not a secure (https) address"},
        {"empty user in download address", feedXml({emptyUserInUrl}), "not a secure (https) address"},
        {"relative download address", feedXml({relativeUrl}), "not a secure (https) address"},
        {"negative length", feedXml({release(QStringLiteral("2.0"), QStringLiteral("-5"))}), "invalid download size"},
        {"text length", feedXml({release(QStringLiteral("2.0"), QStringLiteral("big"))}), "invalid download size"},
        {"huge length", feedXml({release(QStringLiteral("2.0"), QStringLiteral("99999999999999"))}),
         "invalid download size"},
        {"short signature", feedXml({shortSignature}), "no valid signature"},
        {"signature not base64", feedXml({badBase64}), "no valid signature"},
        {"no signature", feedXml({noSignature}), "no valid signature"},
        {"larger than the limit", QByteArray(UpdateFeed::maximumFeedBytes + 1, ' '), "larger than"},
    };
    // clang-format on
    for (const Row &row : rows) {
        const QString reason = failureOf(row.xml);
        EXPECT_TRUE(reason.contains(QString::fromUtf8(row.reason))) << row.name << ": " << reason.toStdString();
    }
}

TEST(UpdateFeedTest, UndeclaredEntitiesAreErrorsNotExpansions)
{
    const QByteArray xml = "<rss><channel><item><title>&bomb;</title></item></channel></rss>";
    EXPECT_TRUE(failureOf(xml).contains(QStringLiteral("not valid XML")));
}

TEST(UpdateFeedTest, OffersTheNewestReleaseNewerThanTheRunningOne)
{
    const auto releases = parsed(feedXml({release(QStringLiteral("0.9")), release(QStringLiteral("1.10.0")),
                                          release(QStringLiteral("1.9.5")), release(QStringLiteral("1.10"))}));
    const auto newest = UpdateFeed::newestNewerThan(releases, QVersionNumber({1, 2}));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->update.version, QStringLiteral("1.10.0")) << "equal versions go to the first listed";

    EXPECT_FALSE(UpdateFeed::newestNewerThan(releases, QVersionNumber({1, 10})))
        << "1.10 and 1.10.0 are the same version";
    EXPECT_FALSE(UpdateFeed::newestNewerThan(releases, QVersionNumber({2})));
    EXPECT_FALSE(UpdateFeed::newestNewerThan({}, QVersionNumber({0})));
}
