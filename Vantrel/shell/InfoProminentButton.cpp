// The one button of a window that carries its main action, filled with the accent colour.
#include "Vantrel/shell/InfoProminentButton.h"

#include <QApplication>
#include <QEvent>

namespace vantrel {

InfoProminentButton::InfoProminentButton(QWidget *parent) : QPushButton(parent)
{
    setDefault(true);
    applyColours();
}

void InfoProminentButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void InfoProminentButton::applyColours()
{
    // Setting the palette sends another PaletteChange; the colours are already right then.
    if (m_applying)
        return;
    m_applying = true;
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    QPalette own = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        own.setColor(group, QPalette::Button, inherited.color(group, QPalette::Highlight));
        own.setColor(group, QPalette::ButtonText, inherited.color(group, QPalette::HighlightedText));
    }
    for (const QPalette::ColorRole role : {QPalette::Button, QPalette::ButtonText})
        own.setColor(QPalette::Disabled, role, inherited.color(QPalette::Disabled, role));
    setPalette(own);
    m_applying = false;
}

} // namespace vantrel
