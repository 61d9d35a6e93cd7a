// A window of the program that shows one view: Permissions and help, Version information.
#include "Vantrel/shell/info/InfoWindow.h"

#include "Vantrel/services/L10n.h"

#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {

QString InfoWindow::permissionsTitle()
{
    return L10n::tr("Vantrel — Permissions and help");
}

QString InfoWindow::aboutTitle()
{
    return L10n::tr("Vantrel — Version information");
}

InfoWindow::InfoWindow(Title title, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_title(title)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window's size is the view's: fixed, so the window manager offers no resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    refreshLanguage();
}

void InfoWindow::setView(QWidget *view)
{
    if (view == m_view)
        return;
    if (m_view) {
        m_view->hide();
        layout()->removeWidget(m_view);
        m_view->deleteLater();
    }
    m_view = view;
    if (view)
        layout()->addWidget(view);
    layout()->activate();
}

void InfoWindow::refreshLanguage()
{
    setWindowTitle(m_title());
}

void InfoWindow::centreIn(const QRect &area)
{
    layout()->activate();
    // Never above or left of the area: a window larger than it keeps its title bar in reach.
    move(std::max(area.x(), area.x() + (area.width() - width()) / 2),
         std::max(area.y(), area.y() + (area.height() - height()) / 2));
}

void InfoWindow::bringToFront()
{
    // The window manager gives a newly mapped window the keyboard. Asking for it as well is held
    // back by Qt until the map is seen, and can then arrive after the launcher took the keyboard.
    if (!isVisible()) {
        show();
        return;
    }
    raise();
    activateWindow();
}

} // namespace vantrel
