// A thin horizontal line between the parts of the launcher list.
#include "Vantrel/ui/LauncherDivider.h"

#include "Vantrel/ui/LauncherListAppearance.h"

#include <QPainter>

namespace vantrel {

LauncherDivider::LauncherDivider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LauncherDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), LauncherListAppearance::separator(palette()));
}

} // namespace vantrel
