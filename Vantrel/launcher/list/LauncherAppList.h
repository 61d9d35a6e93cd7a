// The launcher's application list: a Qt item view over the rows, "Favorites" and "Other apps"
// headers where the groups begin, and an empty state when nothing matches.
#pragma once

#include "Vantrel/services/RunningApp.h"
#include "Vantrel/launcher/list/LauncherAppRow.h"
#include "Vantrel/launcher/list/LauncherAppRowDelegate.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <map>
#include <vector>

class QListView;

namespace vantrel {

class ElidedLabel;
class LauncherAppListModel;
class LauncherEmptyState;

// Rows are painted by a delegate, so only the rows in sight cost anything at a showing, however
// many applications run. Laid out by the scroll container through layoutFor().
class LauncherAppList final : public QWidget {
    Q_OBJECT

public:
    explicit LauncherAppList(QWidget *parent = nullptr);
    ~LauncherAppList() override;

    // The rows to show, in order; `favorites` are the favorite identities; `selection` the
    // highlighted index.
    void setApps(const std::vector<RunningApp> &apps, const QSet<QString> &favorites, int selection);
    // Lets go of what was kept for processes that are no longer listed at all (their scaled icons).
    void keepOnly(const std::vector<RunningApp> &listed);
    // Texts in the current language (takes effect at the next setApps()).
    void refreshLanguage();

    // Places the headers, rows and empty state for `width` and returns the height they need.
    int layoutFor(int width);

    // The shown rows in order; the row at a filtered index, or none.
    int shownCount() const { return int(m_rowEntries.size()); }
    const LauncherAppRow *shownRow(int index) const;
    // The shown index of a process's row, or -1.
    int indexOf(std::int32_t processID) const;
    // The row of a shown process; none when it is not shown.
    const LauncherAppRow *row(std::int32_t processID) const;
    // Where a shown row's label and star are, in this widget's coordinates (empty for no row).
    QRect shownRowRect(int index) const;
    QRect starRect(int index) const;
    // Whether a click on the row's star toggles the favorite now.
    bool starReacts(int index) const;
    // The widget the rows are drawn on, which takes the pointer's events.
    QWidget &rowsViewport() const;

    // The group headers' labels: the one above the first row, the one where the groups change.
    ElidedLabel &firstHeader() const { return *m_headers[0]; }
    ElidedLabel &secondHeader() const { return *m_headers[1]; }
    LauncherEmptyState &emptyState() const { return *m_empty; }

signals:
    // A click on a row, and on its star.
    void appActivated(std::int32_t processID);
    void favoriteToggled(std::int32_t processID);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString windowCountText(std::size_t count);
    // The entry under a point of the rows' viewport, or -1.
    int entryAt(const QPoint &point) const;
    QRect entryRect(int entry) const;
    void pointerMoved(const QPoint &point);
    void showPointer(const LauncherAppRowDelegate::Pointer &pointer);

    LauncherAppListModel *m_model;
    LauncherAppRowDelegate *m_delegate;
    QListView *m_view;
    std::vector<int> m_rowEntries; // the model entry of each shown row
    std::vector<int> m_entryTops;  // in the view, one more than there are entries
    int m_rowWidth = 0;
    std::int32_t m_pressedProcess = 0; // whose row the button went down on
    ElidedLabel *m_headers[2];
    LauncherEmptyState *m_empty;
    std::map<std::size_t, QString> m_countTexts;
    struct Texts {
        QString unavailable, addHelp, removeHelp, addLabel, removeLabel, favorites, others;
    } m_texts;
};

} // namespace vantrel
