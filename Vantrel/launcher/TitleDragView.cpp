// The drag handle in the expanded list's header: dragging it moves the list panel.
#include "TitleDragView.h"

#include "L10n.h"
#include "LauncherPanel.h"
#include "PlainToolTip.h"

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
    // A press during a drag is passed on, so the running tracker keeps its starting point.
    if (event->button() != Qt::LeftButton || m_tracker) {
        event->ignore();
        return;
    }
    const LauncherPanel *panel = LauncherPanel::holding(this);
    if (!panel)
        return;
    m_tracker.emplace(panel->screenPoint(event->globalPosition()), panel->frame().origin());
}

void TitleDragView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracker)
        return;
    // Ending here skips didFinish; the panel stays where the last tracked move put it.
    if (!(event->buttons() & Qt::LeftButton)) {
        cancelTracking();
        return;
    }
    track(event->globalPosition());
}

void TitleDragView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracker || event->button() != Qt::LeftButton)
        return;
    // The release point counts as a last move, so the panel ends under the pointer. If no panel
    // holds the handle any more, this clears m_tracker, hence the test on the next line.
    track(event->globalPosition());
    const bool dragged = m_tracker && m_tracker->isDragging();
    // Clears the tracker, so the drag state is read before it; didFinish then runs with the press
    // already over.
    cancelTracking();
    if (dragged && didFinish)
        didFinish();
}

// Callers check m_tracker first, as it is dereferenced here. The closed hand appears once the
// tracker reports a drag, not at the press.
void TitleDragView::track(const QPointF &global)
{
    LauncherPanel *panel = LauncherPanel::holding(this);
    if (!panel) {
        cancelTracking();
        return;
    }
    if (m_tracker->track(panel->screenPoint(global))) {
        setCursor(Qt::ClosedHandCursor);
        panel->setFrameOrigin(m_tracker->origin());
    }
}

void TitleDragView::hideEvent(QHideEvent *event)
{
    cancelTracking();
    QWidget::hideEvent(event);
}

bool TitleDragView::event(QEvent *event)
{
    if (event->type() == QEvent::UngrabMouse)
        cancelTracking();
    return QWidget::event(event);
}

// Harmless without a press, so hiding or a lost grab can call it at any time. The panel is not
// moved back.
void TitleDragView::cancelTracking()
{
    m_tracker.reset();
    setCursor(Qt::OpenHandCursor);
}

} // namespace vantrel
