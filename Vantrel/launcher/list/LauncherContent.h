// The launcher list's scroll container: the application list or the window grid, the grid's column
// count for the width it is given, and the highlighted row or card kept in view.
#pragma once

#include <QScrollArea>

#include <optional>

namespace vantrel {

class LauncherAppList;
class LauncherWindowGrid;

class LauncherContent final : public QScrollArea {
    Q_OBJECT

public:
    explicit LauncherContent(QWidget *parent = nullptr);

    // The grid's columns for the width the container has; the one source of the count, for the
    // grid's layout and for the arrow keys.
    int columnCount() const;
    // The same for a width: the cards that fit into it less 24 and less the scroll bar's width.
    static int columnCount(int width, int scrollBarWidth);
    int scrollBarWidth() const;

    // Shows the window grid (true) or the application list in the scrolled document.
    void setGridMode(bool grid);
    bool isGridMode() const { return m_gridMode; }
    // Lays the document out again for the current width; call after the list or grid changed.
    void relayout();
    // Scrolls as little as makes the shown row (list) or card (grid) at `index` wholly visible;
    // nothing for an index out of range.
    void scrollToIndex(int index);

    LauncherAppList &appList() const { return *m_list; }
    LauncherWindowGrid &windowGrid() const { return *m_grid; }

signals:
    // The column count when the container comes on screen and whenever it changes after.
    void columnsChanged(int columns);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void reportColumns(bool always);

    QWidget *m_document;
    LauncherAppList *m_list;
    LauncherWindowGrid *m_grid;
    bool m_gridMode = false;
    bool m_layingOut = false;
    bool m_layoutAgain = false;
    std::optional<int> m_reportedColumns;
};

} // namespace vantrel
