// Other programs' names and titles made fit to draw: bounded in length, laid out as plain text.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace vantrel::DisplayText {

// Longer texts are cut here before any layout: no launcher line is that wide, and laying out
// a 100 kB title on every paint would stall typing.
inline constexpr qsizetype displayedLength = 1024;

// The first displayedLength UTF-16 units (never half a surrogate pair) on one line: line breaks,
// tabs and other control characters become spaces.
QString singleLine(const QString &text);
// The same, but line breaks (CR, LF, CRLF, the Unicode line and paragraph separators) are kept
// as line breaks for a wrapped layout.
QString multiLine(const QString &text);

// `text` (already made fit) wrapped into at most `maxLines` lines of `width` pixels; the last line
// ends in an ellipsis when more would follow. Each entry is drawn as one line of plain text.
QStringList wrapped(const QString &text, const QFont &font, int width, int maxLines);

} // namespace vantrel::DisplayText
