// Character classes of names that must be plain ASCII (ids, file and socket names), checked by hand.
#pragma once

#include <QChar>
#include <QStringView>

#include <algorithm>

namespace vantrel::AsciiText {

// Checked without a regular expression: these run at the start and per process, where compiling a
// pattern costs more than the check and maps the pattern engine's pages for nothing else.
inline bool isLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

inline bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

inline bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return isDigit(c) || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Non-empty and every character passes `test`.
template<typename Test>
bool consistsOf(QStringView text, Test test)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), test);
}

} // namespace vantrel::AsciiText
