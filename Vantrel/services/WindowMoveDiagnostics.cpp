// The in-memory trace of the latest window move, copied by the user for support requests.
#include "Vantrel/services/WindowMoveDiagnostics.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace vantrel {

namespace {
// std::to_chars never looks at the locale, unlike printf and streams.
QString fixedOneDecimal(double value)
{
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
}
} // namespace

WindowMoveDiagnostics &WindowMoveDiagnostics::shared()
{
    static WindowMoveDiagnostics instance;
    return instance;
}

void WindowMoveDiagnostics::reset()
{
    m_events = QStringList{QString(header)};
}

void WindowMoveDiagnostics::append(const QString &line)
{
    if (m_events.size() < capacity)
        m_events.append(line);
}

QString WindowMoveDiagnostics::rectangle(const Rect &rect)
{
    return QStringLiteral("x=") + fixedOneDecimal(rect.minX()) + QStringLiteral(" y=") + fixedOneDecimal(rect.minY())
           + QStringLiteral(" w=") + fixedOneDecimal(rect.absWidth()) + QStringLiteral(" h=")
           + fixedOneDecimal(rect.absHeight());
}

QString WindowMoveDiagnostics::number(double value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    QString text = QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
    // Whole numbers gain ".0"; exponent forms, infinities and NaN stay as printed.
    const bool plainInteger = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || c == u'-'; });
    if (plainInteger)
        text += QStringLiteral(".0");
    return text;
}

} // namespace vantrel
