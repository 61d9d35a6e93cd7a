// The installed desktop files: an application's id, name and icon from its window's identity.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantrel::desktop {

struct DesktopEntry {
    QString id;   // desktop-file id without ".desktop" (sub-folders joined with '-')
    QString path; // the file
    QString name; // Name, localized where the file has the language given when it was read
    QString icon; // Icon: a theme name or an absolute path
    QString startupWMClass;
    // The file name of the program Exec= starts (TryExec's when Exec= starts an interpreter or a
    // launcher); empty when it names none a process could be told apart by.
    QString executable;
    bool dbusActivatable = false;
    // NoDisplay: kept out of menus (and of the windowless applications listed), yet it still names
    // the windows of its program, as docks take it.
    bool noDisplay = false;
    // An application not removed by Hidden: it names windows.
    bool identifiesWindows = false;
    QString plainName;                      // Name without a locale
    QHash<QString, QString> localizedNames; // Name[locale], the locale without its encoding

    // Name for a language such as "ja_JP", "sr_RS@latin", "de_DE.UTF-8" or "ja": the most specific
    // Name[...] the file has (lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang), else Name.
    QString localizedName(const QString &language) const;
};

// What a window and its process tell about the application they belong to; any part may be empty.
struct WindowIdentity {
    QString gtkApplicationId; // _GTK_APPLICATION_ID
    QString kdeDesktopFile;   // _KDE_NET_WM_DESKTOP_FILE
    QString wmInstance;       // WM_CLASS
    QString wmClass;
    QString executable;     // the process's executable, a path or a file name
    QStringList sandboxIds; // desktop-file ids its sandbox names (SandboxIdentity)
};

class DesktopEntries final {
public:
    enum class Parsed {
        application, // a shown application
        notShown,    // a valid file that is no application, or one marked NoDisplay or Hidden
        malformed,   // not a desktop file: skipped as if it were not there
    };

    // Reads every */applications/**.desktop under the data folders; earlier folders win.
    static DesktopEntries load(const QStringList &dataDirs, const QString &language);
    // The same, read when first asked for an entry (a program's start need not wait for the files).
    static DesktopEntries deferred(const QStringList &dataDirs, const QString &language);
    // $XDG_DATA_HOME then $XDG_DATA_DIRS, with the standard defaults; relative paths are ignored.
    static QStringList defaultDataDirs();
    // Parses one file's [Desktop Entry] group.
    static Parsed parse(const QByteArray &text, const QString &language, DesktopEntry &entry);

    // The entry for a window, as docks find it, first rule that matches: _GTK_APPLICATION_ID, then
    // _KDE_NET_WM_DESKTOP_FILE, as ids; the WM_CLASS class, then its instance, against
    // StartupWMClass; the same against the file ids, then against the last segment of
    // reverse-DNS ids (org.gnome.Calculator is "calculator"), all case-insensitive; the sandbox's
    // ids; the executable's file name against Exec=. Null when none matches.
    const DesktopEntry *match(const WindowIdentity &identity) const;
    const DesktopEntry *match(const QString &gtkApplicationId, const QString &kdeDesktopFile, const QString &wmInstance,
                              const QString &wmClass) const
    {
        return match(WindowIdentity{gtkApplicationId, kdeDesktopFile, wmInstance, wmClass, {}, {}});
    }
    const DesktopEntry *byId(QString id) const;
    // The data folders the entries were read from, in order.
    const QStringList &dataDirs() const { return m_dataDirs; }
    std::size_t size() const
    {
        readIfDeferred();
        return m_entries.size();
    }

private:
    // Reads the files of deferred entries, once; main thread only, as every use of the entries.
    void readIfDeferred() const;

    // Mutable so that deferred entries are read by the first question, which is const.
    mutable std::vector<DesktopEntry> m_entries;
    QStringList m_dataDirs;
    mutable std::optional<QString> m_deferredLanguage; // set until deferred entries are read
    mutable QHash<QString, std::size_t> m_byId;
    mutable QHash<QString, std::size_t> m_byWmClass;     // StartupWMClass, lower case
    mutable QHash<QString, std::size_t> m_byLowerId;     // id, lower case
    mutable QHash<QString, std::size_t> m_byLastSegment; // a reverse-DNS id's last segment, lower case
    mutable QHash<QString, std::size_t> m_byExecutable;  // DesktopEntry::executable
};

} // namespace vantrel::desktop
