// A thin horizontal line between the parts of the launcher list or of a window.
#include "Vantrel/ui/Divider.h"

#include "Vantrel/ui/LauncherListAppearance.h"

#include <QPainter>

namespace vantrel {

namespace {
constexpr float windowDividerAlpha = 0.18f;
} // namespace

Divider::Divider(Surface surface, QWidget *parent) : QWidget(parent), m_surface(surface)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Divider::paintEvent(QPaintEvent *)
{
    QColor line = LauncherListAppearance::separator(palette());
    if (m_surface == Surface::window)
        line.setAlphaF(windowDividerAlpha);
    QPainter painter(this);
    painter.fillRect(rect(), line);
}

} // namespace vantrel
