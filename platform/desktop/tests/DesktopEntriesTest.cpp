// The installed desktop files: which are shown applications, and which one a window belongs to.
#include "platform/desktop/DesktopEntries.h"
#include "platform/desktop/SandboxIdentity.h"

#include "tests/support/EnvironmentGuard.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantrel::desktop;
using vantrel::test::EnvironmentGuard;

// Checks the returned Parsed value apart from the filled entry: two files are read for their
// fields, then a table covers the files that are hidden, of another type or malformed.
TEST(DesktopEntriesTest, ParsesOnlyShownApplications)
{
    DesktopEntry entry;
    // ja_JP has no Name of its own here, so Name[ja] is taken. The later action group also holds a
    // Name, and "New" must not replace the application's name.
    EXPECT_EQ(DesktopEntries::parse(
                  "[Desktop Entry]\nType=Application\nName=Notes\nName[ja]=\xe3\x83\x8e\xe3\x83\xbc\xe3\x83\x88\n"
                  "Icon=notes\nStartupWMClass=NotesApp\n[Desktop Action new]\nName=New\n",
                  QStringLiteral("ja_JP"), entry),
              DesktopEntries::Parsed::application);
    EXPECT_EQ(entry.name, QStringLiteral("ノート"));
    EXPECT_EQ(entry.startupWMClass, QStringLiteral("NotesApp"));
    EXPECT_EQ(entry.icon, QStringLiteral("notes"));
    DesktopEntry english;
    // Name[ja] stands before the plain Name, so an answer of "Notes" shows that the language
    // decides and not the order of the lines.
    DesktopEntries::parse("[Desktop Entry]\nType=Application\nName[ja]=X\nName=Notes\n", QStringLiteral("en_US"),
                          english);
    EXPECT_EQ(english.name, QStringLiteral("Notes"));

    // `text` is a QByteArray because the binary case holds zero bytes: it is built with an
    // explicit length of 7, where a plain C string would end after "ELF".
    struct Case {
        const char *what;
        QByteArray text;
        DesktopEntries::Parsed parsed;
    };
    using P = DesktopEntries::Parsed;
    // clang-format off
    const Case cases[] = {
        {"NoDisplay", "[Desktop Entry]\nType=Application\nName=H\nNoDisplay=true\n", P::notShown},
        {"Hidden", "# comment\n[Desktop Entry]\nType=Application\nName=H\nHidden=true\n", P::notShown},
        {"a link", "[Desktop Entry]\nType=Link\nName=L\nURL=https://example.org\n", P::notShown},
        {"CRLF line ends", "[Desktop Entry]\r\nType=Application\r\nName=W\r\n", P::application},
        {"no Desktop Entry group", "[Desktop Action x]\nType=Application\nName=A\n", P::malformed},
        {"a key before any group", "Type=Application\n[Desktop Entry]\nType=Application\nName=A\n", P::malformed},
        {"a line that is no key", "[Desktop Entry]\nType=Application\nName=A\ngarbage\n", P::malformed},
        {"an unclosed group", "[Desktop Entry\nType=Application\nName=A\n", P::malformed},
        {"the group twice", "[Desktop Entry]\nType=Application\nName=A\n[Desktop Entry]\nName=B\n", P::malformed},
        {"no Name", "[Desktop Entry]\nType=Application\nName[de]=A\n", P::malformed},
        {"no Type", "[Desktop Entry]\nName=A\n", P::malformed},
        {"not UTF-8", "[Desktop Entry]\nType=Application\nName=\xff\xfe\n", P::malformed},
        {"binary", QByteArray("\x7f" "ELF\0\0\0", 7), P::malformed},
        {"empty", "", P::malformed},
    };
    // clang-format on
    for (const Case &c : cases) {
        // A fresh entry for each case keeps fields of an earlier file from carrying over. Only the
        // returned value is compared, since a refused file promises nothing about the fields.
        DesktopEntry parsed;
        EXPECT_EQ(DesktopEntries::parse(c.text, QStringLiteral("en_US"), parsed), c.parsed) << c.what;
    }
}

// The file is parsed once, and localizedName() then answers for each language, so the entry has to
// keep all its translations and not just the one chosen while parsing.
TEST(DesktopEntriesTest, NamesFollowTheLanguageAsTheFormatMatchesLocales)
{
    DesktopEntry entry;
    ASSERT_EQ(DesktopEntries::parse("[Desktop Entry]\nType=Application\nName=Plain\nName[sr]=Sr\n"
                                    "Name[sr@latin]=SrLatin\nName[sr_RS@latin]=SrRsLatin\nName[pt]=Pt\n"
                                    "Name[pt_BR]=PtBr\nName[de_DE.UTF-8]=De\nName[fr]=\nName[ja]=A\\\\sB\\sC\n",
                                    {}, entry),
              DesktopEntries::Parsed::application);
    EXPECT_EQ(entry.name, QStringLiteral("Plain"));
    // For sr_ME@latin there is no exact key, and Name[sr_RS@latin] belongs to another country, so
    // Name[sr@latin] answers. For sr_RS the keys with a modifier do not count, which leaves
    // Name[sr].
    const std::pair<const char *, const char *> cases[] = {
        {"sr_RS@latin", "SrRsLatin"},
        {"sr_ME@latin", "SrLatin"}, // lang@MODIFIER before lang
        {"sr_RS", "Sr"},
        {"sr_RS.UTF-8@latin", "SrRsLatin"},
        {"pt_BR", "PtBr"},
        {"pt_PT", "Pt"},
        {"pt", "Pt"},
        {"de_DE", "De"},    // the file's encoding part is no part of the locale
        {"de", "Plain"},    // Name[de_DE] is for Germany only
        {"fr_FR", "Plain"}, // an empty translation is none
        {"ja", "A\\sB C"},  // "\\s" is a backslash and an s
        {"en", "Plain"},
        {"", "Plain"},
    };
    for (const auto &[language, name] : cases)
        EXPECT_EQ(entry.localizedName(QString::fromUtf8(language)), QString::fromUtf8(name)) << language;
}

TEST(DesktopEntriesTest, DataFoldersAreTheUsersThenTheSystems)
{
    // The environment belongs to the whole process. The guard lists each variable this test sets
    // or unsets, so a variable added below belongs in the list too.
    const EnvironmentGuard guard({"XDG_DATA_HOME", "XDG_DATA_DIRS", "HOME"});
    qputenv("HOME", "/home/someone");
    qputenv("XDG_DATA_HOME", "/data/home");
    // Five elements shrink to two: the relative one and the empty one are dropped, /data/three/
    // loses its slash, and the second /data/one is a duplicate. The order of the rest is kept,
    // behind XDG_DATA_HOME.
    qputenv("XDG_DATA_DIRS", "/data/one:relative/two::/data/three/:/data/one");
    EXPECT_EQ(DesktopEntries::defaultDataDirs(), (QStringList{"/data/home", "/data/one", "/data/three"}));
    // Unset or relative: the defaults.
    qputenv("XDG_DATA_HOME", "relative");
    qunsetenv("XDG_DATA_DIRS");
    // HOME matters only now: it was set above, but an absolute XDG_DATA_HOME took precedence over
    // it.
    EXPECT_EQ(DesktopEntries::defaultDataDirs(),
              (QStringList{"/home/someone/.local/share", "/usr/local/share", "/usr/share"}));
}

// Writes a user's and a system's data folder, loads both and asks match() about one window per
// rule. In each case the clues that rank higher are left empty or match nothing, so the rule named
// in the table must decide.
TEST(DesktopEntriesTest, MatchesWindowsAsDocksDo)
{
    QTemporaryDir home, system;
    // Creates the parent folder too, since `relative` may hold a subfolder, as in
    // kde/editor.desktop. The QFile closes when the lambda returns, so the text is on disk before
    // load() reads it. ASSERT_TRUE returns without a value, so the lambda has to return void.
    const auto write = [](const QString &dir, const QString &relative, const QByteArray &text) {
        const QString path = dir + QStringLiteral("/applications/") + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // `more` follows the Name line inside the same group, so each added key needs its own line
    // end. Starting from a QByteArray makes + join text, as two character pointers cannot be
    // added.
    const auto entry = [](const char *name, const char *more = "") {
        return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\n" + more;
    };
    // Same relative path as the system's file below but another Name, so the check by id at the
    // end can tell which of the two was kept.
    write(home.path(), QStringLiteral("org.example.Notes.desktop"), entry("My Notes", "Icon=/nonexistent.png\n"));
    write(system.path(), QStringLiteral("org.example.Notes.desktop"), entry("Notes"));
    // The subfolder becomes part of the id: kde/editor.desktop is found as kde-editor.
    write(system.path(), QStringLiteral("kde/editor.desktop"), entry("Editor"));
    // The id differs from "xterm", so the cases that give no executable can find this entry only
    // through StartupWMClass.
    write(system.path(), QStringLiteral("debian-xterm.desktop"), entry("XTerm", "Exec=xterm\nStartupWMClass=XTerm\n"));
    write(system.path(), QStringLiteral("firefox.desktop"), entry("Firefox", "Exec=firefox %u\n"));
    // NoDisplay keeps an entry out of the shown applications, yet it must stay loaded so that its
    // windows still get a name and an icon.
    write(system.path(), QStringLiteral("gtk3-widget-factory.desktop"),
          entry("Widget Factory", "Exec=gtk3-widget-factory\nIcon=gtk3-widget-factory\nNoDisplay=true\n"));
    // Serves two cases: "calculator" equals the last segment of the id, whatever the case of its
    // letters, and the window named "main" is found only by the program in Exec=.
    write(system.path(), QStringLiteral("org.gnome.Calculator.desktop"),
          entry("Calculator", "Exec=gnome-calculator\n"));
    // The program is the first word after env and its LANG=C assignment. The quotes keep "/opt/Sci
    // Calc/sci-calc" one word despite the space, and nothing else in the entry resembles the
    // window's names.
    write(system.path(), QStringLiteral("scientific.desktop"),
          entry("Scientific", "Exec=env LANG=C \"/opt/Sci Calc/sci-calc\" --rpn %f\n"));
    // If the interpreter counted as the program, each window run by python3 would be taken for
    // Tool; the table expects no match.
    write(system.path(), QStringLiteral("tool.desktop"), entry("Tool", "Exec=python3 /usr/share/tool/tool.py\n"));
    write(system.path(), QStringLiteral("wrapped.desktop"),
          entry("Wrapped", "Exec=sh -c \"wrapped-bin --x\"\nTryExec=/usr/bin/wrapped-bin\n"));
    // The dash in the id is deliberate: a unit name carries it as \x2d. Exec= names only the
    // launcher, so the control group has to supply the id.
    write(system.path(), QStringLiteral("org.example.Sand-Box.desktop"), entry("Sandbox", "Exec=flatpak run x\n"));
    // desktopIds() offers "paint_paint" and then "paint" for this snap; only the first has a file
    // here.
    write(system.path(), QStringLiteral("paint_paint.desktop"), entry("Paint", "Exec=/snap/bin/paint\n"));
    // The order of the folders is their rank: the user's folder comes first, so its files win over
    // the system's.
    const DesktopEntries entries = DesktopEntries::load({home.path(), system.path()}, QStringLiteral("en_US"));

    // In the unit name the dash inside the id is still escaped, so the last plain dash is the one
    // before 2345. The id is cut there first and unescaped afterwards, which gives
    // org.example.Sand-Box.
    const QByteArray flatpak = "0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                               "app-flatpak-org.example.Sand\\x2dBox-2345.scope\n";
    // The first line names no unit, so the search goes on to the second. There the app grows
    // letter by letter to "paint", where a dash and a complete UUID follow and end it.
    const QByteArray snap = "12:pids:/user.slice\n0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                            "snap.paint.paint-0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.scope\n";
    // A login session's scope has neither the Flatpak nor the Snap prefix, so it yields no ids and
    // the other clues must decide.
    const QByteArray ordinary = "0::/user.slice/user-1000.slice/session-2.scope\n";
    struct Case {
        const char *rule;
        QString gtk, kde, instance, cls, executable;
        QByteArray cgroup;
        QString id; // empty: no match
    };
    const QString none;
    // clang-format off
    const Case cases[] = {
        {"_GTK_APPLICATION_ID", "org.example.Notes", none, "notes", "Notes", none, ordinary, "org.example.Notes"},
        {"_KDE_NET_WM_DESKTOP_FILE names a file", none, "/usr/share/applications/kde-editor.desktop", none, none, none, {}, "kde-editor"},
        {"an unknown toolkit id falls through", "org.unknown.App", none, "xterm", "XTerm", none, {}, "debian-xterm"},
        {"StartupWMClass against the class", none, none, "xterm", "XTerm", none, {}, "debian-xterm"},
        {"StartupWMClass against the instance, any case", none, none, "XTERM", "Other", none, {}, "debian-xterm"},
        {"the class against an id, any case", none, none, "Navigator", "Firefox", none, {}, "firefox"},
        {"the instance against an id (NoDisplay still names windows)", none, none, "gtk3-widget-factory", "Gtk3-widget-factory", none, {}, "gtk3-widget-factory"},
        {"the last segment of a reverse-DNS id", none, none, "calculator", "Calculator", none, {}, "org.gnome.Calculator"},
        {"the executable against Exec=", none, none, "main", "Main", "/usr/bin/gnome-calculator", ordinary, "org.gnome.Calculator"},
        {"Exec= past env, quoted with a space", none, none, "sc", "Sc", "/opt/Sci Calc/sci-calc", {}, "scientific"},
        {"TryExec= when Exec= starts a shell", none, none, "w", "W", "/usr/bin/wrapped-bin", {}, "wrapped"},
        {"an interpreter names no application", none, none, "tool.py", "Tool.py", "/usr/bin/python3", {}, none},
        {"a Flatpak id from the control group", none, none, "sandbox", "Sandbox-app", "/app/bin/sandbox", flatpak, "org.example.Sand-Box"},
        {"a Snap id from the control group", none, none, "paint-bin", "Paint-bin", "/snap/paint/12/bin/paint-bin", snap, "paint_paint"},
        {"WM_CLASS comes before the sandbox", none, none, "firefox", "firefox", none, snap, "firefox"},
        {"nothing matches", none, none, "nothing", "Nothing", "/usr/bin/nothing", ordinary, none},
    };
    // clang-format on
    for (const Case &c : cases) {
        // The raw control group text goes through desktopIds() here, so the sandbox cases test the
        // parsing of the unit name and the match together.
        const DesktopEntry *found = entries.match(
            WindowIdentity{c.gtk, c.kde, c.instance, c.cls, c.executable, SandboxIdentity::desktopIds(c.cgroup)});
        // A null result is compared as an empty id, so a case that expects no match fails with the
        // id that was wrongly found.
        EXPECT_EQ(found ? found->id : QString(), c.id) << c.rule;
    }
    // The user's own file overrides the system's.
    EXPECT_EQ(entries.byId(QStringLiteral("org.example.Notes.desktop"))->name, QStringLiteral("My Notes"));
}

// desktopIds() takes the lines in order and walks each path from its last component upwards,
// returning the ids of the first unit it recognises. In the "/sub" case the last component gives
// nothing and the scope above it answers.
TEST(DesktopEntriesTest, SandboxIdsComeOnlyFromTheirOwnControlGroups)
{
    // For snap.shop.shop-1-2 the app cannot end at "shop", because "1-2" is neither a number nor a
    // UUID; it ends at "shop-1", followed by 2. In snap.shop.hook.configure-1234 the text after
    // "hook" fails the same way, and the next dot is no app character, so there is no id.
    // "snap.scope" is 10 characters, one less than prefix and suffix need together. The escaped
    // path unescapes to ../../etc, which isPlainId() refuses for its slashes.
    const std::pair<QByteArray, QStringList> cases[] = {
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-org.gnome.Calculator-88.scope\n",
         {"org.gnome.Calculator"}},
        // cgroup v1: the unit in the systemd hierarchy; a sandbox's own sub-group below it.
        {"4:memory:/\n1:name=systemd:/user.slice/app.slice/app-flatpak-org.example.App-7.scope/sub\n",
         {"org.example.App"}},
        {"0::/user.slice/app.slice/snap.shop.shop.1234.scope\n", {"shop_shop", "shop"}},
        {"0::/user.slice/app.slice/snap.shop.shop-cli-0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.scope\n",
         {"shop_shop-cli", "shop"}},
        {"0::/user.slice/app.slice/snap.shop.hook.configure-1234.scope\n", {}},
        {"0::/user.slice/app.slice/app-flatpak-..\\x2f..\\x2fetc-5.scope\n", {}}, // no path as an id
        {"0::/user.slice/user-1000.slice/session-2.scope\n", {}},
        // The id runs to the last dash before the number; the app is as short as the rest allows.
        {"0::/app.slice/app-flatpak-org.example.A-1-2.scope\n", {"org.example.A-1"}},
        {"0::/app.slice/app-flatpak--5.scope\n", {}},
        {"0::/app.slice/app-flatpak-org.example.App.scope\n", {}},
        {"0::/app.slice/snap.shop.shop.scope\n", {"shop_shop", "shop"}},
        {"0::/app.slice/snap.shop.shop-1-2.scope\n", {"shop_shop-1", "shop"}},
        {"0::/app.slice/snap.Shop.shop.scope\n", {}},
        {"0::/app.slice/snap.scope\n", {}},
        {"0::/app.slice/snap.shop..scope\n", {}},
        {"garbage", {}},
        {"", {}},
    };
    // Whole lists are compared, so the order counts too: SNAP_APP has to come before the bare snap
    // name.
    for (const auto &[text, ids] : cases)
        EXPECT_EQ(SandboxIdentity::desktopIds(text), ids) << text.toStdString();
    // A pid of zero or below is refused before any path under /proc is built.
    EXPECT_TRUE(SandboxIdentity::readControlGroups(0).isEmpty());
}

// Three conflicts between files: a malformed user's file gives way to the system's, a hidden one
// still covers it, and two files that claim one window class are settled by name.
TEST(DesktopEntriesTest, TheUsersFilesOverrideUnlessTheyAreMalformed)
{
    QTemporaryDir home, system;
    const auto write = [](const QString &dir, const QString &name, const QByteArray &text) {
        QDir().mkpath(dir + QStringLiteral("/applications"));
        QFile file(dir + QStringLiteral("/applications/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    const QByteArray paint = "[Desktop Entry]\nType=Application\nName=Paint\nStartupWMClass=Paint\n";
    const QByteArray draw = "[Desktop Entry]\nType=Application\nName=Draw\nStartupWMClass=Draw\n";
    // The byte 0xff is not valid UTF-8, so this copy counts as malformed and must not block the
    // good one in the system's folder.
    write(home.path(), QStringLiteral("paint.desktop"), "[Desktop Entry]\nType=Application\nName=Paint\n\xff\n");
    write(system.path(), QStringLiteral("paint.desktop"), paint);
    // Hidden=true makes a well-formed file that is not shown, unlike the broken one above, so it
    // still takes the place of the system's draw.desktop.
    write(home.path(), QStringLiteral("draw.desktop"), draw + "Hidden=true\n");
    write(system.path(), QStringLiteral("draw.desktop"), draw);
    // Two files claim one class: the first by name wins, whatever order the folder lists them in.
    write(system.path(), QStringLiteral("b-viewer.desktop"),
          "[Desktop Entry]\nType=Application\nName=B\nStartupWMClass=View\n");
    // Written after b-viewer.desktop, so an answer that followed the order of creation would give
    // "b-viewer" and fail.
    write(system.path(), QStringLiteral("a-viewer.desktop"),
          "[Desktop Entry]\nType=Application\nName=A\nStartupWMClass=View\n");
    const DesktopEntries entries = DesktopEntries::load({home.path(), system.path()}, QStringLiteral("en_US"));

    const DesktopEntry *painter = entries.match({}, {}, QStringLiteral("paint"), QStringLiteral("Paint"));
    ASSERT_NE(painter, nullptr);
    // Both copies have the same Name and class, so only the path shows which file was read.
    EXPECT_EQ(painter->path,
              QFileInfo(system.path() + QStringLiteral("/applications/paint.desktop")).absoluteFilePath());
    // Hidden in the user's folder means removed: the system's copy does not come back.
    EXPECT_EQ(entries.match({}, {}, QStringLiteral("draw"), QStringLiteral("Draw")), nullptr);
    const DesktopEntry *viewer = entries.match({}, {}, QStringLiteral("view"), QStringLiteral("View"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->id, QStringLiteral("a-viewer"));
}

// The folder's content changes between the calls, and what each object reports shows when it read
// the folder.
TEST(DesktopEntriesTest, DeferredEntriesAreReadOnceAtTheFirstQuestionInTheLanguageGiven)
{
    QTemporaryDir data;
    const auto write = [&](const QString &name, const QByteArray &text) {
        QDir().mkpath(data.path() + QStringLiteral("/applications"));
        QFile file(data.path() + QStringLiteral("/applications/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    const DesktopEntries deferred = DesktopEntries::deferred({data.path()}, QStringLiteral("ja_JP"));
    // A second object, because reading happens once per object: the first is asked through
    // match(), this one through size(), and either question has to start the reading.
    const DesktopEntries countedFirst = DesktopEntries::deferred({data.path()}, QStringLiteral("ja_JP"));
    // Must be answered without reading. The folder is still empty, and a read now would leave
    // match() below with nothing to find.
    EXPECT_EQ(deferred.dataDirs(), QStringList{data.path()});
    // Written after the entries were made: only a read at the first question sees it.
    write(QStringLiteral("notes.desktop"), "[Desktop Entry]\nType=Application\nName=Notes\n"
                                           "Name[ja]=\xe3\x83\x8e\xe3\x83\xbc\xe3\x83\x88\nStartupWMClass=NotesApp\n");

    const DesktopEntry *notes = deferred.match({}, {}, QStringLiteral("notes"), QStringLiteral("NotesApp"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->name, QStringLiteral("ノート"));
    // The same pointer comes back, so both questions are answered from one stored set of entries
    // and not from a second read.
    EXPECT_EQ(deferred.byId(QStringLiteral("notes")), notes);
    EXPECT_EQ(countedFirst.size(), 1u);

    // Read once, as loaded entries are: a file added later is not seen.
    write(QStringLiteral("paint.desktop"), "[Desktop Entry]\nType=Application\nName=Paint\n");
    EXPECT_EQ(deferred.byId(QStringLiteral("paint")), nullptr);
    EXPECT_EQ(deferred.size(), 1u);
    // size() above was this object's first question and has fixed its content, so the file added
    // since stays unknown here as well.
    EXPECT_EQ(countedFirst.byId(QStringLiteral("paint")), nullptr);
}
