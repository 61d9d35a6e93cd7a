// The installed desktop files: an application's id, name and icon from its window's identity.
#include "platform/desktop/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace vantrel::desktop {

namespace {

QString unescape(const QByteArray &raw)
{
    QString text = QString::fromUtf8(raw.trimmed());
    text.replace(QLatin1String("\\s"), QLatin1String(" "));
    text.replace(QLatin1String("\\n"), QLatin1String(" "));
    text.replace(QLatin1String("\\t"), QLatin1String(" "));
    text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return text;
}

bool isTrue(const QByteArray &value)
{
    return value.trimmed() == "true";
}

} // namespace

QStringList DesktopEntries::defaultDataDirs()
{
    QStringList dirs;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    dirs << (home.isEmpty() ? QDir::homePath() + QLatin1String("/.local/share") : home);
    const QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    const QStringList systemDirs = system.isEmpty()
                                       ? QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}
                                       : system.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    dirs << systemDirs;
    return dirs;
}

bool DesktopEntries::parse(const QByteArray &text, const QString &language, DesktopEntry &entry)
{
    const QByteArray lang = language.toUtf8();
    const QByteArray shortLang = lang.left(lang.indexOf('_') < 0 ? lang.size() : lang.indexOf('_'));
    bool inMain = false;
    bool isApplication = false;
    bool hidden = false;
    int namePriority = -1; // 2: exact language, 1: language without country, 0: plain Name
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inMain = line == "[Desktop Entry]";
            continue;
        }
        if (!inMain)
            continue;
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1);
        if (key == "Type")
            isApplication = value.trimmed() == "Application";
        else if (key == "NoDisplay" || key == "Hidden")
            hidden = hidden || isTrue(value);
        else if (key == "Icon")
            entry.icon = unescape(value);
        else if (key == "StartupWMClass")
            entry.startupWMClass = unescape(value);
        else if (key == "DBusActivatable")
            entry.dbusActivatable = isTrue(value);
        else if (key == "Name" && namePriority < 0) {
            entry.name = unescape(value);
            namePriority = 0;
        } else if (key.startsWith("Name[") && key.endsWith(']')) {
            const QByteArray locale = key.mid(5, key.size() - 6);
            const int priority =
                !lang.isEmpty() && locale == lang ? 2 : (!shortLang.isEmpty() && locale == shortLang ? 1 : -1);
            if (priority > namePriority) {
                entry.name = unescape(value);
                namePriority = priority;
            }
        }
    }
    return isApplication && !hidden;
}

DesktopEntries DesktopEntries::load(const QStringList &dataDirs, const QString &language)
{
    DesktopEntries entries;
    entries.m_dataDirs = dataDirs;
    for (const QString &dataDir : dataDirs) {
        const QString root = QDir(dataDir).filePath(QStringLiteral("applications"));
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(root).relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (entries.m_byId.contains(id))
                continue; // an earlier folder overrides this one
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            DesktopEntry entry;
            entry.id = id;
            entry.path = QFileInfo(path).absoluteFilePath();
            const bool shown = parse(file.read(256 * 1024), language, entry);
            // A hidden entry still shadows the same id in later folders.
            entries.m_byId.insert(id, entries.m_entries.size());
            entries.m_entries.push_back(entry);
            if (!shown) {
                entries.m_entries.back().id.clear();
                continue;
            }
            const std::size_t index = entries.m_entries.size() - 1;
            if (!entry.startupWMClass.isEmpty() && !entries.m_byWmClass.contains(entry.startupWMClass.toLower()))
                entries.m_byWmClass.insert(entry.startupWMClass.toLower(), index);
            if (!entries.m_byLowerId.contains(id.toLower()))
                entries.m_byLowerId.insert(id.toLower(), index);
        }
    }
    return entries;
}

const DesktopEntry *DesktopEntries::byId(QString id) const
{
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(int(qstrlen(".desktop")));
    const auto it = m_byId.constFind(id);
    if (it == m_byId.constEnd() || m_entries[*it].id.isEmpty())
        return nullptr;
    return &m_entries[*it];
}

const DesktopEntry *DesktopEntries::match(const QString &gtkApplicationId, const QString &kdeDesktopFile,
                                          const QString &wmInstance, const QString &wmClass) const
{
    if (!gtkApplicationId.isEmpty())
        if (const auto *entry = byId(gtkApplicationId))
            return entry;
    if (!kdeDesktopFile.isEmpty())
        if (const auto *entry = byId(QFileInfo(kdeDesktopFile).fileName()))
            return entry;
    // StartupWMClass first, then a file named like the class.
    for (const QHash<QString, std::size_t> *index : {&m_byWmClass, &m_byLowerId}) {
        for (const QString &name : {wmClass, wmInstance}) {
            if (name.isEmpty())
                continue;
            const auto it = index->constFind(name.toLower());
            if (it != index->constEnd())
                return &m_entries[*it];
        }
    }
    return nullptr;
}

QString DesktopEntries::iconFile(const QString &icon) const
{
    if (icon.isEmpty())
        return {};
    if (QFileInfo(icon).isAbsolute())
        return QFileInfo(icon).isReadable() ? icon : QString();
    static const char *const sizes[] = {"48x48", "64x64", "32x32", "128x128", "256x256", "24x24", "16x16"};
    for (const QString &dataDir : m_dataDirs) {
        for (const char *size : sizes) {
            const QString path =
                QStringLiteral("%1/icons/hicolor/%2/apps/%3.png").arg(dataDir, QLatin1String(size), icon);
            if (QFileInfo(path).isReadable())
                return path;
        }
        for (const char *ext : {".png", ".xpm"}) {
            const QString path = QStringLiteral("%1/pixmaps/%2%3").arg(dataDir, icon, QLatin1String(ext));
            if (QFileInfo(path).isReadable())
                return path;
        }
    }
    return {};
}

} // namespace vantrel::desktop
