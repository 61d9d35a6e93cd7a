/*
 * Round-trips typed settings values through an in-memory and a file-backed implementation of one
 * interface, then feeds the file-backed one damaged, binary and abandoned files. The parameterized
 * cases write through writer() and read through reopened(), which for the file variant copies the
 * written file and parses the copy. That copy is a snapshot, so the writes have to come before
 * reopened(). The store classes are temporaries laid over the same defaults object, so whatever
 * load() gives back has travelled through the stored values.
 */
#include "core/CursorDestination.h"
#include "core/FavoriteAppsStore.h"
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "core/PreferencesStore.h"
#include "core/SettingsFileUserDefaults.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace vantrel;

namespace {

// Opening for writing truncates an existing file. A short or failed write gives a count other than
// the size and so returns false; the QFile destructor then flushes and closes the file before the
// caller goes on.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A reader that parses the file from disk: QSettings shares parsed files within a process,
// so it opens a copy under a name never used before.
std::unique_ptr<SettingsFileUserDefaults> reparsed(const QString &path)
{
    // The counter is shared by all tests in the process, so the first call makes ".reparsed1" and
    // no later call repeats it. QFile::copy also refuses to overwrite an existing target, which a
    // repeated name would run into.
    static int copies = 0;
    const QString copy = path + QStringLiteral(".reparsed%1").arg(++copies);
    // An EXPECT, since ASSERT macros need a function returning void. After a failed copy the test
    // is marked as failed but still gets a reader, one on a path with no file.
    EXPECT_TRUE(QFile::copy(path, copy));
    return std::make_unique<SettingsFileUserDefaults>(copy);
}

enum class Kind { memory, settingsFile };

// Writes through one instance and reads through another that parsed the file from disk.
class UserDefaultsContract : public testing::TestWithParam<Kind> {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs with a null
    // m_writer.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        if (GetParam() == Kind::memory)
            m_writer = std::make_unique<MemoryUserDefaults>();
        else
            m_writer = std::make_unique<SettingsFileUserDefaults>(m_dir.filePath("written.conf"));
    }

    UserDefaults &writer() { return *m_writer; }

    // The memory variant has no file, so it hands back the writer itself. For the file variant
    // each call replaces m_reader, which destroys the previous reader: a reference from an earlier
    // call must not be used after a new one.
    UserDefaults &reopened()
    {
        if (GetParam() == Kind::memory)
            return *m_writer;
        m_reader = reparsed(m_dir.filePath("written.conf"));
        return *m_reader;
    }

private:
    // Declared before the two instances so that it is destroyed after them; the directory is
    // removed once neither can still be using a file in it.
    QTemporaryDir m_dir;
    // m_reader stays null until reopened() is called, and for the memory variant throughout.
    std::unique_ptr<UserDefaults> m_writer, m_reader;
};

// One byte of each value from 0 to 255, so zero bytes, line ends and sequences that are not UTF-8
// all occur in a single value.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// Mixes characters that have a meaning in an INI file (quotes, comment signs, equals, backslash,
// group header, line ends, comma) with text outside ASCII. The zero character is appended
// separately because fromUtf8 on a plain literal stops at the first zero.
const QString awkwardText = QString::fromUtf8("@Invalid() \"quoted\" ; # = \\ [General] \t\r\n日本語 😀 ,") + QChar(0);

} // namespace

// The lambda gives readable test name suffixes. GoogleTest requires them to be unique and made of
// letters and digits, which a new Kind would have to respect as well.
INSTANTIATE_TEST_SUITE_P(Implementations, UserDefaultsContract, testing::Values(Kind::memory, Kind::settingsFile),
                         [](const auto &info) { return info.param == Kind::memory ? "Memory" : "SettingsFile"; });

TEST_P(UserDefaultsContract, ValuesReadBackExactlyWithTheirKind)
{
    struct Row {
        const char *key;
        UserDefaultsValue value;
    };
    // The "like" rows hold content that resembles another kind. The bytes "string:x" are stored as
    // "data:string:x", so decoding may strip only the first tag; stripping by content would turn
    // them into text. Empty bytes, empty text and an empty list are three different values, and a
    // list holding one empty string is a fourth.
    const Row rows[] = {
        {"data.empty", QByteArray()},
        {"data.bytes", allBytes()},
        {"data.json", QByteArray(R"({"displayKey":"A","selectionShortcut":{"keyCode":49,"modifiers":13}})")},
        {"data.like.a.tag", QByteArray("string:x")},
        {"string.empty", QString()},
        {"string.awkward", awkwardText},
        {"string.like.a.list", QString("a, b")},
        {"list.empty", QStringList{}},
        {"list.one", QStringList{"bundle:org.example.App"}},
        {"list.one.empty.string", QStringList{""}},
        {"list.many", QStringList{"a", "", "a,b", awkwardText, "@Invalid()"}},
        {"Vantrel.preferences.v1", QByteArray("{}")},
        {"key with spaces, % and ünïcödé", QString("v")},
    };
    // All rows are written before the single reopening, so the keys share one file and a badly
    // escaped value could damage its neighbours too.
    for (const Row &row : rows)
        writer().setValue(row.key, row.value);
    UserDefaults &reader = reopened();
    for (const Row &row : rows) {
        EXPECT_EQ(reader.value(row.key), row.value) << row.key;
        // Exactly one typed accessor may answer for each key: asking for bytes where text is
        // stored gives nullopt, not a conversion.
        EXPECT_EQ(reader.data(row.key).has_value(), std::holds_alternative<QByteArray>(row.value)) << row.key;
        EXPECT_EQ(reader.string(row.key).has_value(), std::holds_alternative<QString>(row.value)) << row.key;
        EXPECT_EQ(reader.stringList(row.key).has_value(), std::holds_alternative<QStringList>(row.value)) << row.key;
    }
    // A missing key is told apart from the empty values above.
    EXPECT_EQ(reader.value("never.written"), std::nullopt);
}

// A key holds one value whatever its kind: the list written second displaces the text, so
// string("k") finds nothing. Removing a key that was never written is allowed and changes nothing.
TEST_P(UserDefaultsContract, ReplaceAndRemove)
{
    writer().setString("k", "text");
    writer().setStringList("k", {"one"});
    writer().setData("gone", "x");
    writer().remove("gone");
    writer().remove("never.written");
    UserDefaults &reader = reopened();
    EXPECT_EQ(reader.string("k"), std::nullopt);
    EXPECT_EQ(reader.stringList("k"), QStringList{"one"});
    EXPECT_EQ(reader.value("gone"), std::nullopt);
}

// A lone surrogate has no UTF-8 form, so a file cannot keep it. The memory variant has to make the
// same substitution, otherwise code tested against it would see text that changes once stored in a
// file. Each lone unit becomes one U+FFFD, in list elements as well.
TEST_P(UserDefaultsContract, UnpairedSurrogatesBecomeReplacementCharactersEverywhere)
{
    const QString broken = QString("a") + QChar(0xD800) + "b" + QChar(0xDC00);
    // The literal is split because "b" is a hexadecimal digit: written in one piece, "\xBDb" would
    // be read as a single, too large escape.
    const QString mended = QString::fromUtf8("a\xEF\xBF\xBD"
                                             "b\xEF\xBF\xBD");
    writer().setString("s", broken);
    writer().setStringList("l", {broken, "ok"});
    UserDefaults &reader = reopened();
    EXPECT_EQ(reader.string("s"), mended);
    EXPECT_EQ(reader.stringList("l"), (QStringList{mended, "ok"}));
}

TEST_P(UserDefaultsContract, StoresRoundTrip)
{
    LauncherPreferences preferences;
    preferences.shortcut = {122, {ShortcutModifiers::command, ShortcutModifiers::option}};
    preferences.opacity = 0.55;
    preferences.iconPositions = {{"6BA7B810-9DAD-11D1-80B4-00C04FD430C8", {0.1, 0.2}}, {"display-2", {1, 0}}};
    preferences.listPositions = {{"display-2", {0.5, 0.75}}};
    const CursorDestinationPreferences destination{"6BA7B810-9DAD-11D1-80B4-00C04FD430C8",
                                                   {2, ShortcutModifiers::control}};
    // Four stores write to one defaults object and are gone before the loads, so this also shows
    // that their keys do not overwrite one another.
    PreferencesStore(writer()).save(preferences);
    CursorDestinationStore(writer()).save(destination);
    FavoriteAppsStore(writer()).save({"bundle:org.example.One"});
    AppLanguageStore(writer()).save(AppLanguagePreference::japanese);

    UserDefaults &reader = reopened();
    EXPECT_EQ(PreferencesStore(reader).load(), preferences);
    EXPECT_EQ(CursorDestinationStore(reader).load(), destination);
    EXPECT_EQ(FavoriteAppsStore(reader).load(), QSet<QString>{"bundle:org.example.One"});
    EXPECT_EQ(AppLanguageStore(reader).load(), AppLanguagePreference::japanese);
}

// Fixes the stored format, a lower-case tag, a colon and the payload: raw bytes after "data:",
// UTF-8 after "string:", a JSON array after "list:". Changing it would make existing files
// unreadable.
TEST(SettingsFileUserDefaultsTest, ValueEncodingIsTaggedAndStrict)
{
    EXPECT_EQ(SettingsFileUserDefaults::encode(QByteArray("\x01{")), QByteArray("data:\x01{"));
    EXPECT_EQ(SettingsFileUserDefaults::encode(QString::fromUtf8("日本")), QByteArray("string:日本"));
    EXPECT_EQ(SettingsFileUserDefaults::encode(QStringList{"a"}), QByteArray(R"(list:["a"])"));
    EXPECT_EQ(SettingsFileUserDefaults::encode(QStringList{}), QByteArray("list:[]"));

    struct Row {
        QByteArray stored;
        std::optional<UserDefaultsValue> value;
    };
    // The first four rows decode, including JSON with spare blanks. The others give nullopt rather
    // than a partial value: no tag, wrong case, invalid UTF-8, a surrogate encoded as bytes or as
    // a JSON escape, broken JSON, and arrays with an element that is not a string. One bad element
    // rejects the whole list, as with "a" followed by null.
    const Row rows[] = {
        {"data:", QByteArray()},
        {"string:", QString()},
        {"list:[]", QStringList{}},
        {"list: [ \"a\" , \"\" ] ", QStringList{"a", ""}},
        {"", std::nullopt},
        {"ja", std::nullopt},
        {"Data:x", std::nullopt},
        {"string:\xff", std::nullopt},
        {"string:\xed\xa0\x80", std::nullopt},
        {"list:", std::nullopt},
        {"list:[\"a\"", std::nullopt},
        {"list:[1]", std::nullopt},
        {"list:[\"a\",null]", std::nullopt},
        {"list:{\"a\":\"b\"}", std::nullopt},
        {"list:[\"\\ud800\"]", std::nullopt},
        {"list:[[\"a\"]]", std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(SettingsFileUserDefaults::decode(row.stored), row.value) << row.stored.toStdString();
}

TEST(SettingsFileUserDefaultsTest, HandEditedAndDamagedFilesReadWhatIsReadable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("edited.conf");
    // The text passes through two levels of escaping, C++ and then QSettings. On disk the second
    // entry reads quoted="@ByteArray(list:[\"bundle:a\"])". The first entry has no @ByteArray
    // wrapper, as someone typing it by hand would write it, and is accepted too.
    ASSERT_TRUE(writeFile(path, "[General]\n"
                                "Vantrel.languagePreference.v1=string:ja\n"
                                "quoted=\"@ByteArray(list:[\\\"bundle:a\\\"])\"\n"
                                "badList=@ByteArray(list:[1])\n"
                                "badText=\"@ByteArray(string:\\xff)\"\n"
                                "untagged=ja\n"
                                "nativeList=a, b\n"
                                "variant=@Variant(\\0\\0\\0\\x7f\\xff\\xff)\n"
                                "\x01\x02\xff garbage line without equals\n"
                                "Vantrel.preferences.v1=@ByteArray(data:{\"truncated\":)\n"));

    SettingsFileUserDefaults defaults(path);
    EXPECT_EQ(defaults.string("Vantrel.languagePreference.v1"), "ja");
    EXPECT_EQ(defaults.stringList("quoted"), QStringList{"bundle:a"});
    // These keys exist but decode to nothing, which callers see as if they were absent. QSettings
    // itself turns the unquoted "a, b" into a string list, and a native list without the tag is
    // not accepted either.
    for (const char *key : {"badList", "badText", "untagged", "nativeList", "variant"})
        EXPECT_EQ(defaults.value(key), std::nullopt) << key;
    // The payload has a valid tag, so the bytes are readable, but the JSON inside is cut off; the
    // store then falls back to default preferences. The language key in the same file is
    // unaffected.
    EXPECT_EQ(PreferencesStore(defaults).load(), LauncherPreferences{});
    EXPECT_EQ(AppLanguageStore(defaults).load(), AppLanguagePreference::japanese);

    // The next save replaces the damaged document with a clean one.
    PreferencesStore(defaults).save({});
    const auto fresh = reparsed(path);
    // Compared with the encoder's own output, so nothing of the truncated document may remain. The
    // language entry, which this save did not touch, has to survive the rewrite.
    EXPECT_EQ(fresh->data("Vantrel.preferences.v1"), *PreferencesStore::encode({}));
    EXPECT_EQ(fresh->string("Vantrel.languagePreference.v1"), "ja");
}

TEST(SettingsFileUserDefaultsTest, ABinaryFileReadsAsEmptyAndIsReplacedOnWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("binary.conf");
    QByteArray junk;
    // Since 131 is odd, the sequence runs through all 256 byte values before repeating, 16 times
    // in 4096 bytes. It starts 7, 138, 13 and is the same on every run.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 131 + 7) & 0xff));
    ASSERT_TRUE(writeFile(path, junk));

    SettingsFileUserDefaults defaults(path);
    EXPECT_EQ(FavoriteAppsStore(defaults).load(), QSet<QString>{});
    FavoriteAppsStore(defaults).save({"bundle:a"});
    // The temporary reader lives until the end of the full expression, so the store's reference to
    // it stays valid during load().
    EXPECT_EQ(FavoriteAppsStore(*reparsed(path)).load(), QSet<QString>{"bundle:a"});
}

TEST(SettingsFileUserDefaultsTest, DefaultPathFollowsXdgConfigHomeAndIsCreatedOnWrite)
{
    QTemporaryDir dir;
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing. The isNull() test below keeps the two apart, so the environment ends up as it was.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    // Computed while the override is in place. The variable is restored before the first
    // expectation, so the rest of the test relies on the path alone.
    const QString path = SettingsFileUserDefaults::defaultFilePath();
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);

    EXPECT_EQ(path, dir.path() + "/Vantrel/Vantrel.conf");
    SettingsFileUserDefaults defaults(path);
    EXPECT_EQ(defaults.filePath(), path);
    AppLanguageStore(defaults).save(AppLanguagePreference::english);
    // The temporary directory started without a Vantrel folder, so the save has to create it. The
    // defaults object is still alive here, so the file cannot owe its existence to a destructor.
    EXPECT_TRUE(QFile::exists(path));
}

// One process writes and is killed right after its last change; a second instance on the same
// file, in this process, reads everything back.
TEST(SettingsFileUserDefaultsTest, ValuesSurviveAKillAndARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vantrel/Vantrel.conf");
    const QString display = QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    LauncherPreferences preferences;
    preferences.shortcut = {0, {ShortcutModifiers::control, ShortcutModifiers::option}};
    preferences.opacity = 0.7;
    preferences.iconPositions = {{display, {0.25, 0.75}}, {"display-2", {1, 0.5}}};
    const CursorDestinationPreferences destination{display, ShortcutBinding::displaySelection};

    // SIGKILL runs no destructors and no exit handlers, so whatever the child saved must have
    // reached the file by the time each save returned.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SettingsFileUserDefaults defaults(path);
        FavoriteAppsStore(defaults).save({"bundle:org.example.Only"});
        PreferencesStore(defaults).save(preferences);
        CursorDestinationStore(defaults).save(destination);
        raise(SIGKILL);
        // Reached only if raise() did not end the child. _exit keeps the child from returning into
        // the test runner and from running the QTemporaryDir destructor, which would delete the
        // parent's directory; the parent then sees a normal exit and fails the signal check.
        _exit(1);
    }
    int status = 0;
    // Blocks until the child has ended, so the reads below cannot race with its writes.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // This process has not opened the path before, so QSettings has no parsed copy to share and
    // must read the disk.
    SettingsFileUserDefaults restarted(path);
    EXPECT_EQ(FavoriteAppsStore(restarted).load(), QSet<QString>{"bundle:org.example.Only"});
    EXPECT_EQ(restarted.stringList(FavoriteAppsStore::defaultKey), QStringList{"bundle:org.example.Only"});
    EXPECT_EQ(PreferencesStore(restarted).load(), preferences);
    EXPECT_EQ(CursorDestinationStore(restarted).load(), destination);
    // The child saved no language, and an absent key loads as system.
    EXPECT_EQ(AppLanguageStore(restarted).load(), AppLanguagePreference::system);
}
