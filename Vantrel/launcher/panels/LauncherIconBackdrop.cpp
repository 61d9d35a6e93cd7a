// The icon panel's background: a solid rounded square from the palette with a thin edge.
#include "Vantrel/launcher/panels/LauncherIconBackdrop.h"

#include "Vantrel/launcher/panels/LauncherIconAppearance.h"
#include "Vantrel/ui/LauncherListAppearance.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace vantrel {

LauncherIconBackdrop::LauncherIconBackdrop(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("launcher.iconBackdrop"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LauncherIconBackdrop::setContent(QWidget *content)
{
    m_content = content;
    if (content) {
        content->setParent(this);
        content->setGeometry(rect());
    }
}

void LauncherIconBackdrop::paintEvent(QPaintEvent *)
{
    // No blur behind windows on plain X11: the window colour, edged like a separator. The
    // panel's mask cuts the corners; the edge is drawn just inside them.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = LauncherIconAppearance::cornerRadius - 0.5;
    painter.setPen(QPen(LauncherListAppearance::separator(palette()), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void LauncherIconBackdrop::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
}

void LauncherIconBackdrop::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

} // namespace vantrel
