// The entered application's windows as a grid of cards in equal columns, with an empty state below
// when there are none.
#pragma once

#include "Vantrel/services/WindowRecord.h"
#include "Vantrel/launcher/list/KeyedWidgets.h"
#include "Vantrel/launcher/list/LauncherWindowCard.h"

#include <QUuid>
#include <QWidget>

#include <vector>

namespace vantrel {

class LauncherEmptyState;

// A card belongs to its window record for the grid's life: typing hides and moves cards, it never
// makes them anew. Laid out by the scroll container through layoutFor().
class LauncherWindowGrid final : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 12;
    static constexpr int spacing = 12;

    explicit LauncherWindowGrid(QWidget *parent = nullptr);

    // The cards to show, in order, the highlighted index, the display's name for the labels, and
    // whether a query filters them (for the empty state's text).
    void setWindows(const std::vector<WindowRecord> &windows, int selection, const QString &screenName,
                    bool queryEmpty);
    // Releases the cards of windows that are not among these (the entered application's).
    void keepOnly(const std::vector<WindowRecord> &windows);
    void refreshLanguage();

    // Places the cards in `columns` equal columns across `width`; returns the height needed.
    int layoutFor(int width, int columns);

    const std::vector<LauncherWindowCard *> &shownCards() const { return m_cards.shown(); }
    LauncherWindowCard *shownCard(int index) const;
    LauncherWindowCard *card(const QUuid &windowID) const;
    LauncherEmptyState &emptyState() const { return *m_empty; }

signals:
    // A card was clicked.
    void cardActivated(const QUuid &windowID);

private:
    KeyedWidgets<QUuid, LauncherWindowCard> m_cards;
    LauncherEmptyState *m_empty;
    bool m_queryEmpty = true;
    struct Texts {
        QString untitled, moveLabel, noWindows, noMatches;
    } m_texts;
};

} // namespace vantrel
