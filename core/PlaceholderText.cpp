// Positional placeholders ("%1$@", "%@", "%%") filled in one pass; shared by every translated text.
#include "core/PlaceholderText.h"

#include <algorithm>

namespace vantrel {

QString fillPlaceholders(const QString &format, const QStringList &arguments)
{
    QString out;
    out.reserve(format.size());
    qsizetype nextSequential = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != u'%' || i + 1 >= n) {
            out += c;
            continue;
        }
        if (format[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        if (format[i + 1] == u'@') {
            if (nextSequential < arguments.size())
                out += arguments[nextSequential++];
            else
                out += QStringLiteral("%@");
            ++i;
            continue;
        }
        // "%N$@": N counts from 1; an index without an argument is left as written.
        qsizetype j = i + 1;
        qint64 index = 0;
        while (j < n && format[j].isDigit() && format[j].unicode() < 0x80) {
            index = std::min<qint64>(index * 10 + (format[j].unicode() - u'0'), 1'000'000'000);
            ++j;
        }
        if (j > i + 1 && j + 1 < n && format[j] == u'$' && format[j + 1] == u'@') {
            if (index >= 1 && index <= arguments.size())
                out += arguments[qsizetype(index - 1)];
            else
                out += format.mid(i, j + 2 - i);
            i = j + 1;
            continue;
        }
        out += c; // any other '%' stays as it stands
    }
    return out;
}

} // namespace vantrel
