// Further titles for Google Chrome windows, whose capture titles lack the browser's suffix.
#include "core/ChromeWindowTitle.h"

#include <QStringView>
#include <QTextBoundaryFinder>

namespace vantrel::ChromeWindowTitle {

namespace {

constexpr QStringView suffix = u" - Google Chrome";
constexpr QStringView profileSeparator = u" - ";
constexpr QChar ellipsis(u'\u2026');

// The number of grapheme clusters in text, counting no further than limit.
int graphemesUpTo(const QString &text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (count < limit && finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// The UTF-16 position after the first n grapheme clusters of text.
qsizetype afterFirstGraphemes(const QString &text, int n)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (int i = 0; i < n; ++i)
        position = finder.toNextBoundary();
    return position;
}

// The UTF-16 position before the last n grapheme clusters of text.
qsizetype beforeLastGraphemes(const QString &text, int n)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype position = text.size();
    for (int i = 0; i < n; ++i)
        position = finder.toPreviousBoundary();
    return position;
}

} // namespace

QStringList alternatives(const QString &title)
{
    const qsizetype at = title.lastIndexOf(suffix);
    if (at < 0)
        return {};
    const QString rest = title.mid(at + suffix.size());
    // A profile name may follow the suffix; a bare separator does not count as one.
    if (!rest.isEmpty() && !(rest.startsWith(profileSeparator) && graphemesUpTo(rest, 4) > 3))
        return {};
    const QString base = title.left(at);
    if (base.isEmpty())
        return {};

    QStringList result{base};
    if (graphemesUpTo(base, elisionThreshold) >= elisionThreshold) {
        const qsizetype head = afterFirstGraphemes(base, elidedSideLength);
        const qsizetype tail = beforeLastGraphemes(base, elidedSideLength);
        result.append(base.left(head) + ellipsis + base.mid(tail));
    }
    return result;
}

} // namespace vantrel::ChromeWindowTitle
