// The launcher list's scroll container: the application list or the window grid, the grid's column
// count for the width it is given, and the highlighted row or card kept in view.
#include "Vantrel/launcher/list/LauncherContent.h"

#include "core/WindowGridNavigation.h"
#include "Vantrel/launcher/list/LauncherAppList.h"
#include "Vantrel/launcher/list/LauncherWindowGrid.h"
#include "Vantrel/ui/LauncherScrollStyle.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>

namespace vantrel {

namespace {

// The grid's padding on both sides: the width the column count leaves out besides the scroll bar.
constexpr int gridInsets = 2 * LauncherWindowGrid::padding;

} // namespace

LauncherContent::LauncherContent(QWidget *parent)
    : QScrollArea(parent),
      m_document(new QWidget),
      m_list(new LauncherAppList(m_document)),
      m_grid(new LauncherWindowGrid(m_document))
{
    setObjectName(QStringLiteral("launcher.content"));
    m_document->setObjectName(QStringLiteral("launcher.document"));
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The document is laid out here, for the viewport's width: rows and cards have fixed heights.
    setWidgetResizable(false);
    setWidget(m_document);
    LauncherScrollStyle::apply(*this);
    m_grid->hide();
}

int LauncherContent::scrollBarWidth() const
{
    const QScrollBar *bar = verticalScrollBar();
    return bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
}

int LauncherContent::columnCount(int width, int scrollBarWidth)
{
    return WindowGridNavigation::columnCount(double(width) - gridInsets - scrollBarWidth);
}

int LauncherContent::columnCount() const
{
    // The whole width offered, whether or not the scroll bar shows at the moment.
    return columnCount(width(), scrollBarWidth());
}

void LauncherContent::setGridMode(bool grid)
{
    if (grid == m_gridMode)
        return;
    m_gridMode = grid;
    m_list->setVisible(!grid);
    m_grid->setVisible(grid);
    relayout();
    // Another document: it starts at its top.
    verticalScrollBar()->setValue(0);
}

void LauncherContent::relayout()
{
    if (m_layingOut) {
        // Resizing the document showed or hid the scroll bar, which changed the width.
        m_layoutAgain = true;
        return;
    }
    m_layingOut = true;
    do {
        m_layoutAgain = false;
        const int width = viewport()->width();
        int height = 0;
        if (m_gridMode) {
            height = m_grid->layoutFor(width, columnCount());
            m_grid->setGeometry(0, 0, width, height);
        } else {
            height = m_list->layoutFor(width);
            m_list->setGeometry(0, 0, width, height);
        }
        m_document->resize(width, height);
    } while (m_layoutAgain);
    m_layingOut = false;
}

void LauncherContent::scrollToIndex(int index)
{
    if (m_gridMode) {
        if (QWidget *card = m_grid->shownCard(index))
            ensureWidgetVisible(card, 0, 0);
        return;
    }
    // Rows are painted, not widgets: their rectangle is scrolled to as a widget's would be.
    const QRect row = m_list->shownRowRect(index).translated(m_list->pos());
    if (row.isEmpty())
        return;
    QScrollBar &bar = *verticalScrollBar();
    const int height = viewport()->height();
    const int top = bar.value();
    if (row.top() >= top && row.bottom() < top + height)
        return;
    if (row.height() > height)
        bar.setValue(row.center().y() - height / 2);
    else if (row.bottom() >= top + height)
        bar.setValue(row.bottom() - height + 1);
    else
        bar.setValue(row.top());
}

void LauncherContent::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    relayout();
    reportColumns(false);
}

void LauncherContent::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    relayout();
    reportColumns(true);
}

bool LauncherContent::viewportEvent(QEvent *event)
{
    const bool handled = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        relayout();
    return handled;
}

void LauncherContent::reportColumns(bool always)
{
    const int columns = columnCount();
    if (!always && m_reportedColumns == columns)
        return;
    if (!always && !isVisible())
        return;
    m_reportedColumns = columns;
    emit columnsChanged(columns);
}

} // namespace vantrel
