// The application id a sandboxed process runs as, from the control group Flatpak or Snap put it in.
#include "platform/desktop/SandboxIdentity.h"

#include "core/AsciiText.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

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
    const auto allowed = [](QChar c) {
        return AsciiText::isLetterOrDigit(c) || c == u'_' || c == u'.' || c == u'+' || c == u'-';
    };
    return id.size() <= 255 && AsciiText::consistsOf(id, allowed) && !id.startsWith(u'.');
}

// A UUID as systemd writes it: 8-4-4-4-12 hexadecimal digits.
bool isUuid(QStringView text)
{
    static constexpr qsizetype dashes[] = {8, 13, 18, 23};
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool dash = std::find(std::begin(dashes), std::end(dashes), i) != std::end(dashes);
        if (dash ? text[i] != u'-' : !AsciiText::isHexDigit(text[i]))
            return false;
    }
    return true;
}

// "app-flatpak-ID-NUMBER.scope": the id (with its escapes) or nothing.
std::optional<QStringView> flatpakUnitId(QStringView unit)
{
    const QStringView prefix = u"app-flatpak-", suffix = u".scope";
    if (!unit.startsWith(prefix) || !unit.endsWith(suffix))
        return std::nullopt;
    const QStringView body = unit.sliced(prefix.size(), unit.size() - prefix.size() - suffix.size());
    const qsizetype dash = body.lastIndexOf(u'-');
    if (dash < 1 || !AsciiText::consistsOf(body.sliced(dash + 1), AsciiText::isDigit))
        return std::nullopt;
    return body.first(dash);
}

// "snap.SNAP.APP[-.](UUID|NUMBER)?.scope": the snap and the app, the app as short as the rest allows.
std::optional<std::pair<QStringView, QStringView>> snapUnitIds(QStringView unit)
{
    const QStringView prefix = u"snap.", suffix = u".scope";
    if (!unit.startsWith(prefix) || !unit.endsWith(suffix) || unit.size() < prefix.size() + suffix.size())
        return std::nullopt;
    const QStringView body = unit.sliced(prefix.size(), unit.size() - prefix.size() - suffix.size());
    const qsizetype dot = body.indexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    const QStringView snap = body.first(dot), rest = body.sliced(dot + 1);
    const auto snapChar = [](QChar c) { return (c >= u'a' && c <= u'z') || AsciiText::isDigit(c) || c == u'-'; };
    const auto appChar = [](QChar c) { return AsciiText::isLetterOrDigit(c) || c == u'-'; };
    if (!AsciiText::consistsOf(snap, snapChar))
        return std::nullopt;
    for (qsizetype end = 1; end <= rest.size(); ++end) {
        const QStringView app = rest.first(end);
        if (!appChar(app.back()))
            return std::nullopt;
        if (end == rest.size())
            return std::pair{snap, app};
        const QChar separator = rest[end];
        const QStringView tail = rest.sliced(end + 1);
        if ((separator == u'-' || separator == u'.')
            && (AsciiText::consistsOf(tail, AsciiText::isDigit) || isUuid(tail)))
            return std::pair{snap, app};
    }
    return std::nullopt;
}

QStringList idsOfUnit(QStringView unit)
{
    if (const auto escaped = flatpakUnitId(unit)) {
        const QString id = unescapeUnit(*escaped);
        return isPlainId(id) ? QStringList{id} : QStringList{};
    }
    if (const auto names = snapUnitIds(unit)) {
        // A snap's desktop files are named SNAP_APP; an app named like its snap is often just SNAP.
        const QString snapName = names->first.toString(), app = names->second.toString();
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
