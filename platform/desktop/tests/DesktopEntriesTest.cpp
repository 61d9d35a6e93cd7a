// The installed desktop files: which are shown applications, and which one a window belongs to.
#include "platform/desktop/DesktopEntries.h"

#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantrel::desktop;

TEST(DesktopEntriesTest, ParsesOnlyShownApplications)
{
    DesktopEntry entry;
    EXPECT_TRUE(DesktopEntries::parse(
        "[Desktop Entry]\nType=Application\nName=Notes\nName[ja]=\xe3\x83\x8e\xe3\x83\xbc\xe3\x83\x88\n"
        "Icon=notes\nStartupWMClass=NotesApp\n[Desktop Action new]\nName=New\n",
        QStringLiteral("ja_JP"), entry));
    EXPECT_EQ(entry.name, QStringLiteral("ノート"));
    EXPECT_EQ(entry.startupWMClass, QStringLiteral("NotesApp"));
    DesktopEntry english;
    DesktopEntries::parse("[Desktop Entry]\nType=Application\nName[ja]=X\nName=Notes\n", QStringLiteral("en_US"),
                          english);
    EXPECT_EQ(english.name, QStringLiteral("Notes"));
    DesktopEntry hidden;
    EXPECT_FALSE(DesktopEntries::parse("[Desktop Entry]\nType=Application\nName=H\nNoDisplay=true\n", {}, hidden));
    DesktopEntry link;
    EXPECT_FALSE(DesktopEntries::parse("[Desktop Entry]\nType=Link\nName=L\n", {}, link));
}

TEST(DesktopEntriesTest, MatchesWindowsByApplicationIdThenWmClass)
{
    QTemporaryDir home, system;
    const auto write = [](const QString &dir, const QString &relative, const QByteArray &text) {
        const QString path = dir + QStringLiteral("/applications/") + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(home.path(), QStringLiteral("org.example.Notes.desktop"),
          "[Desktop Entry]\nType=Application\nName=My Notes\nIcon=/nonexistent.png\n");
    write(system.path(), QStringLiteral("org.example.Notes.desktop"),
          "[Desktop Entry]\nType=Application\nName=Notes\n");
    write(system.path(), QStringLiteral("kde/editor.desktop"), "[Desktop Entry]\nType=Application\nName=Editor\n");
    write(system.path(), QStringLiteral("term.desktop"),
          "[Desktop Entry]\nType=Application\nName=Terminal\nStartupWMClass=XTerm\n");
    write(system.path(), QStringLiteral("firefox.desktop"), "[Desktop Entry]\nType=Application\nName=Firefox\n");
    const DesktopEntries entries = DesktopEntries::load({home.path(), system.path()}, QStringLiteral("en_US"));

    struct Case {
        QString gtk, kde, instance, cls;
        QString id; // empty: no match
    };
    // clang-format off
    const Case cases[] = {
        {QStringLiteral("org.example.Notes"), {}, {}, {}, QStringLiteral("org.example.Notes")},
        {{}, QStringLiteral("/usr/share/applications/kde-editor.desktop"), {}, {}, QStringLiteral("kde-editor")},
        {{}, {}, QStringLiteral("xterm"), QStringLiteral("XTerm"), QStringLiteral("term")},
        {{}, {}, QStringLiteral("Navigator"), QStringLiteral("firefox"), QStringLiteral("firefox")},
        {QStringLiteral("org.unknown.App"), {}, QStringLiteral("xterm"), QStringLiteral("XTerm"), QStringLiteral("term")},
        {{}, {}, QStringLiteral("nothing"), QStringLiteral("Nothing"), {}},
    };
    // clang-format on
    for (const Case &c : cases) {
        const DesktopEntry *entry = entries.match(c.gtk, c.kde, c.instance, c.cls);
        EXPECT_EQ(entry ? entry->id : QString(), c.id) << c.cls.toStdString();
    }
    // The user's own file overrides the system's.
    EXPECT_EQ(entries.byId(QStringLiteral("org.example.Notes.desktop"))->name, QStringLiteral("My Notes"));
    EXPECT_TRUE(entries.iconFile(QStringLiteral("/nonexistent.png")).isEmpty());
}
