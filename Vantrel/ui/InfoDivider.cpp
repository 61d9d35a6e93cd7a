// A thin horizontal line between the parts of an information window.
#include "Vantrel/ui/InfoDivider.h"

#include <QPainter>

namespace vantrel {

namespace {
// Faint, like a system divider, yet visible on both light and dark windows.
constexpr float dividerAlpha = 0.18f;
} // namespace

InfoDivider::InfoDivider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void InfoDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(dividerAlpha);
    painter.fillRect(rect(), line);
}

} // namespace vantrel
