// The launcher's application list: one reused row per application, "Favorites" and "Other apps"
// headers where the groups begin, and an empty state when nothing matches.
#pragma once

#include "Vantrel/services/RunningApp.h"
#include "Vantrel/launcher/KeyedWidgets.h"
#include "Vantrel/launcher/LauncherAppRow.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace vantrel {

class ElidedLabel;
class LauncherEmptyState;

// A row belongs to its process for the list's life: typing or reordering moves and hides rows,
// it never makes them anew. Laid out by the scroll container through layoutFor().
class LauncherAppList final : public QWidget {
    Q_OBJECT

public:
    explicit LauncherAppList(QWidget *parent = nullptr);

    std::function<void(std::int32_t processID)> activate;
    std::function<void(std::int32_t processID)> toggleFavorite;

    // The rows to show, in order; `favorites` are the favorite identities; `selection` the
    // highlighted index. Rows stay where they are until layoutFor() is called.
    void setApps(const std::vector<RunningApp> &apps, const QSet<QString> &favorites, int selection);
    // Releases the rows of processes that are no longer listed at all.
    void keepOnly(const std::vector<RunningApp> &listed);
    // Texts in the current language (takes effect at the next setApps()).
    void refreshLanguage();

    // Places the headers, rows and empty state for `width` and returns the height they need.
    int layoutFor(int width);

    // The shown rows in order; the row at a filtered index, or none.
    const std::vector<LauncherAppRow *> &shownRows() const { return m_rows.shown(); }
    LauncherAppRow *shownRow(int index) const;
    // The row of a process, shown or not; none when there is none.
    LauncherAppRow *row(std::int32_t processID) const;
    // The group headers' labels: the one above the first row, the one where the groups change.
    ElidedLabel &firstHeader() const { return *m_headers[0]; }
    ElidedLabel &secondHeader() const { return *m_headers[1]; }
    LauncherEmptyState &emptyState() const { return *m_empty; }

private:
    struct Header {
        std::size_t beforeRow; // the shown row it stands above
        bool favorites;
    };

    QString windowCountText(std::size_t count);

    KeyedWidgets<std::int32_t, LauncherAppRow> m_rows;
    std::vector<Header> m_headerPlaces;
    ElidedLabel *m_headers[2];
    LauncherEmptyState *m_empty;
    std::map<std::size_t, QString> m_countTexts;
    struct Texts {
        QString unavailable, addHelp, removeHelp, addLabel, removeLabel, favorites, others;
    } m_texts;
};

} // namespace vantrel
