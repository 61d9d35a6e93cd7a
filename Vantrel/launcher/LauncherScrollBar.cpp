// The launcher list's vertical scroll bar: Qt's tracking and scrolling, the launcher's own look.
#include "LauncherScrollBar.h"

#include "LauncherScrollerDecoration.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vantrel {

LauncherScrollBar::LauncherScrollBar(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("launcher.scrollBar"));
}

// With a range of 0 to 300 and a page step of 100 the result is 100 / 400 = 0.25. knobRect takes
// both 1.0 and 0.0 as no knob.
double LauncherScrollBar::knobProportion() const
{
    const double range = double(maximum()) - double(minimum());
    if (range <= 0)
        return 1.0;
    if (pageStep() <= 0)
        return 0.0;
    return double(pageStep()) / (range + double(pageStep()));
}

std::optional<QRect> LauncherScrollBar::knobRect() const
{
    const double proportion = knobProportion();
    if (!isEnabled() || !(proportion > 0 && proportion < 1))
        return std::nullopt;
    // QScrollBar hit-tests the same style rectangle, so the painted knob is where the mouse can
    // grab it.
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void LauncherScrollBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const std::optional<QRect> knob = knobRect();
    LauncherScrollerDecoration::paint(painter, rect(), knob ? std::optional<QRectF>(*knob) : std::nullopt, palette());
}

void LauncherScrollBar::changeEvent(QEvent *event)
{
    QScrollBar::changeEvent(event);
    // knobRect gives no knob while the bar is disabled, so that change needs a repaint as well.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
}

} // namespace vantrel
