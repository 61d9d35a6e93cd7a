// Readable GoogleTest output for Qt text values and geometry.
#pragma once

#include "core/Geometry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            *os << ", ";
        PrintTo(list[i], os);
    }
    *os << ']';
}

// Bytes as text when they are short, else their size.
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    if (bytes.size() <= 200)
        *os << "b\"" << bytes.toStdString() << '"';
    else
        *os << bytes.size() << " bytes";
}

namespace vantrel {

// Geometry in failure messages as numbers, not bytes.
inline void PrintTo(const Point &p, std::ostream *os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const Size &s, std::ostream *os)
{
    *os << s.width << "x" << s.height;
}
inline void PrintTo(const Rect &r, std::ostream *os)
{
    *os << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

} // namespace vantrel
