// The application id a sandboxed process runs as, from the control group Flatpak or Snap put it in.
#include "platform/desktop/SandboxIdentity.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace vantrel::desktop {

namespace {

constexpr qint64 maxCgroupSize = 16 * 1024;

// systemd escapes a unit name's special characters as \xHH ('-' in an id is "\x2d").
QString unescapeUnit(QStringView name)
{
    QString text;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == u'\\' && i + 3 < name.size() && name[i + 1] == u'x') {
            bool ok = false;
            const uint code = name.mid(i + 2, 2).toUInt(&ok, 16);
            if (ok && code > 0x20 && code < 0x7f) {
                text += QChar(code);
                i += 3;
                continue;
            }
        }
        text += name[i];
    }
    return text;
}

// Ids are what a desktop-file name may hold; anything else is no id.
bool isPlainId(const QString &id)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.+-]{1,255}$"));
    return plain.match(id).hasMatch() && !id.startsWith(u'.');
}

QStringList idsOfUnit(QStringView unit)
{
    static const QRegularExpression flatpak(QStringLiteral("^app-flatpak-(.+)-[0-9]+\\.scope$"));
    // The app may be followed by a UUID or a number, after a '-' or a '.'.
    static const QRegularExpression snap(QStringLiteral("^snap\\.([a-z0-9-]+)\\.([A-Za-z0-9-]+?)(?:[-.](?:[0-9a-fA-F]{"
                                                        "8}(?:-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}|[0-9]+))?"
                                                        "\\.scope$"));
    const QString name = unit.toString();
    if (const auto m = flatpak.match(name); m.hasMatch()) {
        const QString id = unescapeUnit(m.captured(1));
        return isPlainId(id) ? QStringList{id} : QStringList{};
    }
    if (const auto m = snap.match(name); m.hasMatch()) {
        // A snap's desktop files are named SNAP_APP; an app named like its snap is often just SNAP.
        const QString snapName = m.captured(1), app = m.captured(2);
        return {snapName + u'_' + app, snapName};
    }
    return {};
}

} // namespace

QStringList SandboxIdentity::desktopIds(const QByteArray &cgroupText)
{
    // Lines are "hierarchy:controllers:path"; the unit is a component of the path (the last one,
    // or one above a sandbox's own sub-groups).
    for (const QByteArray &line : cgroupText.split('\n')) {
        const int second = line.indexOf(':', line.indexOf(':') + 1);
        if (second < 0)
            continue;
        const QString path = QString::fromUtf8(line.mid(second + 1)).trimmed();
        const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
        for (auto it = components.crbegin(); it != components.crend(); ++it)
            if (QStringList ids = idsOfUnit(*it); !ids.isEmpty())
                return ids;
    }
    return {};
}

QByteArray SandboxIdentity::readControlGroups(std::int32_t pid)
{
    if (pid <= 0)
        return {};
    QFile file(QStringLiteral("/proc/%1/cgroup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(maxCgroupSize);
}

} // namespace vantrel::desktop
