// The drag handle in the expanded list's header: dragging it moves the list panel.
#include "Vantrel/launcher/panels/TitleDragView.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/ui/PlainToolTip.h"

#include <QMouseEvent>

namespace vantrel {

TitleDragView::TitleDragView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("launcher.titleDrag"));
    setCursor(Qt::OpenHandCursor);
    // Moves without the button held then reach the handle too: a release it never got ends the press.
    setMouseTracking(true);
    refreshLanguage();
}

void TitleDragView::refreshLanguage()
{
    setToolTip(plainToolTip(L10n::tr("Drag to move the window list")));
}

void TitleDragView::mousePressEvent(QMouseEvent *event)
{
    if (!m_press.begin(*this, *event))
        event->ignore();
}

void TitleDragView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_press.isActive())
        follow(*event);
}

void TitleDragView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_press.isActive() || event->button() != Qt::LeftButton)
        return;
    const PanelPress::State state = follow(*event);
    m_press.end();
    if (state == PanelPress::State::dragging)
        emit dragFinished();
}

PanelPress::State TitleDragView::follow(QMouseEvent &event)
{
    const PanelPress::State state = m_press.follow(*this, event);
    LauncherPanel *panel = LauncherPanel::holding(this);
    if (state == PanelPress::State::dragging && panel) {
        setCursor(Qt::ClosedHandCursor);
        panel->setFrameOrigin(m_press.origin());
    } else if (state == PanelPress::State::idle) {
        setCursor(Qt::OpenHandCursor);
    }
    return state;
}

bool TitleDragView::event(QEvent *event)
{
    if (m_press.loseOn(*event))
        setCursor(Qt::OpenHandCursor);
    return QWidget::event(event);
}

} // namespace vantrel
