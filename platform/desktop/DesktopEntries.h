// The installed desktop files: an application's id, name and icon from its window's identity.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel::desktop {

struct DesktopEntry {
    QString id;   // desktop-file id without ".desktop" (sub-folders joined with '-')
    QString path; // the file
    QString name; // Name, localized where the file has the language given when it was read
    QString icon; // Icon: a theme name or an absolute path
    QString startupWMClass;
    bool dbusActivatable = false;
    QString plainName;                      // Name without a locale
    QHash<QString, QString> localizedNames; // Name[locale], the locale without its encoding

    // Name for a language such as "ja_JP", "sr_RS@latin", "de_DE.UTF-8" or "ja": the most specific
    // Name[...] the file has (lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang), else Name.
    QString localizedName(const QString &language) const;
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
    // $XDG_DATA_HOME then $XDG_DATA_DIRS, with the standard defaults; relative paths are ignored.
    static QStringList defaultDataDirs();
    // Parses one file's [Desktop Entry] group.
    static Parsed parse(const QByteArray &text, const QString &language, DesktopEntry &entry);

    // The entry for a window: _GTK_APPLICATION_ID, then _KDE_NET_WM_DESKTOP_FILE, then WM_CLASS
    // against StartupWMClass, then WM_CLASS against the file's id. Null when none matches.
    const DesktopEntry *match(const QString &gtkApplicationId, const QString &kdeDesktopFile, const QString &wmInstance,
                              const QString &wmClass) const;
    const DesktopEntry *byId(QString id) const;
    // The data folders the entries were read from, in order.
    const QStringList &dataDirs() const { return m_dataDirs; }
    std::size_t size() const { return m_entries.size(); }

private:
    std::vector<DesktopEntry> m_entries;
    QStringList m_dataDirs;
    QHash<QString, std::size_t> m_byId;
    QHash<QString, std::size_t> m_byWmClass; // StartupWMClass, lower case
    QHash<QString, std::size_t> m_byLowerId; // id, lower case
};

} // namespace vantrel::desktop
