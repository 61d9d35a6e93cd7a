// The entered application's windows as a grid of cards in equal columns, with an empty state below
// when there are none.
#include "Vantrel/launcher/list/LauncherWindowGrid.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/list/LauncherEmptyState.h"
#include "Vantrel/ui/DisplayText.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// Fills, orders and places one card per window, and shows a message in place of the cards when
// there are none. setWindows() fetches each card by window id, refills it and hands the new order
// to m_cards; layoutFor() then gives the shown cards their geometry and returns the total height,
// so it has to run again after setWindows(). Cards stay keyed by id until keepOnly() lets them go,
// and a click leaves as cardActivated() with that id.
constexpr int minimumColumnWidth = 10;

} // namespace

LauncherWindowGrid::LauncherWindowGrid(QWidget *parent) : QWidget(parent), m_empty(new LauncherEmptyState(this))
{
    setObjectName(QStringLiteral("launcher.windowGrid"));
    m_empty->hide();
    // Needs m_empty to exist, because it sets the message there as well as loading the texts.
    refreshLanguage();
}

void LauncherWindowGrid::refreshLanguage()
{
    m_texts.untitled = L10n::tr(QStringLiteral("Untitled window"));
    m_texts.moveLabel = L10n::tr(QStringLiteral("Move %1$@ to %2$@"));
    m_texts.noWindows = L10n::tr(QStringLiteral("No available windows"));
    m_texts.noMatches = L10n::tr(QStringLiteral("No matching windows"));
    // The remembered m_queryEmpty picks the same message again in the new language. Card titles
    // and labels change at the next setWindows().
    m_empty->setMessage(m_queryEmpty ? m_texts.noWindows : m_texts.noMatches, QStringLiteral("macwindow"));
}

void LauncherWindowGrid::setWindows(const std::vector<WindowRecord> &windows, int selection, const QString &screenName,
                                    bool queryEmpty)
{
    std::vector<LauncherWindowCard *> shown;
    shown.reserve(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const WindowRecord &window = windows[i];
        // The id is captured by value: the click handler outlives the loop's `window` reference,
        // and an id stays right when cards are reordered.
        LauncherWindowCard &card = m_cards.obtain(window.id, [this, id = window.id] {
            auto *made = new LauncherWindowCard(this);
            connect(made, &QAbstractButton::clicked, this, [this, id] { emit cardActivated(id); });
            return made;
        });
        LauncherWindowCard::Content content;
        content.id = window.id;
        content.title = window.title.isEmpty() ? m_texts.untitled : window.title;
        content.thumbnail = window.thumbnail;
        content.isMinimized = window.isMinimized;
        content.previewMessage = window.previewMessage;
        // A selection outside the list highlights no card.
        content.selected = int(i) == selection;
        content.accessibleLabel = L10n::format(m_texts.moveLabel, {DisplayText::singleLine(content.title), screenName});
        card.setContent(content);
        shown.push_back(&card);
    }
    m_cards.setShown(std::move(shown));
    m_queryEmpty = queryEmpty;
    m_empty->setMessage(queryEmpty ? m_texts.noWindows : m_texts.noMatches, QStringLiteral("macwindow"));
    m_empty->setVisible(m_cards.shown().empty());
}

void LauncherWindowGrid::keepOnly(const std::vector<WindowRecord> &windows)
{
    m_cards.keepOnly([&](const QUuid &id) {
        return std::any_of(windows.begin(), windows.end(), [&](const WindowRecord &w) { return w.id == id; });
    });
}

int LauncherWindowGrid::layoutFor(int width, int columns)
{
    columns = std::max(1, columns);
    const double inner = std::max(0, width - 2 * padding);
    // With width 424 and 3 columns, inner is 400 and a column is (400 - 24) / 3 = 125.33. In a
    // very narrow grid the minimum wins and the columns run past the right edge.
    const double column = std::max<double>(minimumColumnWidth, (inner - spacing * (columns - 1)) / columns);
    int y = padding;
    int rowHeight = 0;
    for (std::size_t i = 0; i < m_cards.shown().size(); ++i) {
        LauncherWindowCard &card = *m_cards.shown()[i];
        const int c = int(i % std::size_t(columns));
        if (c == 0 && i > 0) {
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        // Both edges are rounded from the fractional position, so errors do not add up. In the
        // example the cards span 12 to 137, 149 to 275 and 287 to 412, which leaves exactly the
        // right padding.
        const int left = padding + int(std::lround(c * (column + spacing)));
        const int right = padding + int(std::lround(c * (column + spacing) + column));
        rowHeight = std::max(rowHeight, card.cardHeight());
        card.setGeometry(left, y, right - left, card.cardHeight());
        card.show();
    }
    // Without cards rowHeight is 0, so the empty state starts at 12 + 12 = 24.
    y += rowHeight + padding;
    if (m_cards.shown().empty()) {
        const int height = m_empty->heightFor(width);
        m_empty->setGeometry(0, y, width, height);
        y += height;
    }
    return y;
}

LauncherWindowCard *LauncherWindowGrid::shownCard(int index) const
{
    return m_cards.shownAt(index);
}

LauncherWindowCard *LauncherWindowGrid::card(const QUuid &windowID) const
{
    return m_cards.find(windowID);
}

} // namespace vantrel
