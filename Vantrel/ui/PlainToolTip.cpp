// Tool tips that show other programs' text (display and application names) exactly as written.
#include "Vantrel/ui/PlainToolTip.h"

#include <QHelpEvent>
#include <QToolTip>

namespace vantrel {

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Qt guesses whether a tool tip is rich text; declared rich text with every character
    // escaped shows the text itself, also when it looks like markup.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(u'\n', QStringLiteral("<br>"));
    return QStringLiteral("<qt>%1</qt>").arg(escaped);
}

void showWhenCut(QHelpEvent &event, QWidget &widget, bool cut, const QString &text)
{
    if (cut && !text.isEmpty()) {
        QToolTip::showText(event.globalPos(), plainToolTip(text), &widget);
        return;
    }
    QToolTip::hideText();
    event.ignore();
}

bool handleCutTextAndHover(QEvent &event, QWidget &widget, bool cut, const QString &text)
{
    if (event.type() == QEvent::ToolTip) {
        showWhenCut(static_cast<QHelpEvent &>(event), widget, cut, text);
        return true;
    }
    if (event.type() == QEvent::HoverEnter || event.type() == QEvent::HoverLeave)
        widget.update();
    return false;
}

} // namespace vantrel
