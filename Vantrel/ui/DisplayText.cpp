// Other programs' names and titles made fit to draw: bounded in length, laid out as plain text.
#include "Vantrel/ui/DisplayText.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace vantrel::DisplayText {

namespace {

QString bounded(const QString &text)
{
    if (text.size() <= displayedLength)
        return text;
    qsizetype end = displayedLength;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Control characters would show as boxes or move the pen; a space keeps the words apart.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

} // namespace

QString singleLine(const QString &text)
{
    QString result = bounded(text);
    for (QChar &c : result) {
        if (isControl(c) || isLineBreak(c))
            c = u' ';
    }
    return result;
}

QString multiLine(const QString &text)
{
    QString result = bounded(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : result) {
        if (isLineBreak(c))
            c = QChar::LineSeparator;
        else if (isControl(c))
            c = u' ';
    }
    return result;
}

QStringList wrapped(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    const QTextLine more = layout.createLine();
    layout.endLayout();
    for (QString &line : lines) {
        while (!line.isEmpty() && (line.back() == QChar::LineSeparator || line.back() == u' '))
            line.chop(1);
    }
    if (more.isValid() && !lines.isEmpty()) {
        // The last line's paragraph with an ellipsis, cut where it no longer fits: a wrapped
        // paragraph loses its end, one that ended in a line break shows that more follows.
        const QTextLine last = layout.lineAt(int(lines.size()) - 1);
        QString paragraph = text.mid(last.textStart());
        if (const qsizetype lineBreak = paragraph.indexOf(QChar::LineSeparator); lineBreak >= 0)
            paragraph.truncate(lineBreak);
        lines.back() = QFontMetrics(font).elidedText(paragraph + QChar(0x2026), Qt::ElideRight, width);
    }
    return lines;
}

} // namespace vantrel::DisplayText
