// The launcher's application list: one reused row per application, "Favorites" and "Other apps"
// headers where the groups begin, and an empty state when nothing matches.
#include "Vantrel/launcher/LauncherAppList.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/DisplayText.h"
#include "Vantrel/launcher/ElidedLabel.h"
#include "Vantrel/launcher/LauncherEmptyState.h"
#include "Vantrel/launcher/LauncherStyle.h"

#include <algorithm>

namespace vantrel {

namespace {

// The outer padding applies on all four sides, and spacing goes between neighbouring widgets. A
// header's top gap comes on top of both: the first header starts at 10 + 2 = 12, a later one
// stands 4 + 10 = 14 below the row before it.
constexpr int padding = 10;
constexpr int spacing = 4;
constexpr int headerInset = 10;
constexpr int firstHeaderTop = 2;
constexpr int laterHeaderTop = 10;

// An application without a favorite identity is never a favorite. The presence test must come
// first, because an empty optional may not be dereferenced.
bool isFavorite(const RunningApp &app, const QSet<QString> &favorites)
{
    return app.favoriteID && favorites.contains(*app.favoriteID);
}

} // namespace

LauncherAppList::LauncherAppList(QWidget *parent) : QWidget(parent), m_empty(new LauncherEmptyState(this))
{
    setObjectName(QStringLiteral("launcher.appList"));
    // Taken by reference to the pointer, so the assignment fills the array itself, which has no
    // other initialisation.
    for (ElidedLabel *&header : m_headers) {
        header = new ElidedLabel(LauncherStyle::Tone::secondary, this);
        header->setObjectName(QStringLiteral("launcher.groupHeader"));
        header->setFont(LauncherStyle::withWeight(LauncherStyle::caption(font()), QFont::DemiBold));
        header->hide();
    }
    m_empty->hide();
    refreshLanguage();
}

void LauncherAppList::refreshLanguage()
{
    // The cached counts are worded in the previous language and would otherwise be served again.
    m_countTexts.clear();
    // Looked up once per language, not once per row and keystroke; the names are filled in later.
    m_texts.unavailable = L10n::tr(QStringLiteral("Information unavailable"));
    m_texts.addHelp = L10n::tr(QStringLiteral("Add to favorites"));
    m_texts.removeHelp = L10n::tr(QStringLiteral("Remove from favorites"));
    // The placeholder stays in the text here; setApps() puts each application's name in its place.
    m_texts.addLabel = L10n::tr(QStringLiteral("Add %1$@ to favorites"));
    m_texts.removeLabel = L10n::tr(QStringLiteral("Remove %1$@ from favorites"));
    m_texts.favorites = L10n::tr(QStringLiteral("Favorites"));
    m_texts.others = L10n::tr(QStringLiteral("Other apps"));
    m_empty->setMessage(L10n::tr(QStringLiteral("No matching apps")), QStringLiteral("magnifyingglass"));
}

// Each count is translated on first use and then served from the map until the language changes.
// Only 1 takes the singular, so 0 gives the plural key.
QString LauncherAppList::windowCountText(std::size_t count)
{
    auto it = m_countTexts.find(count);
    if (it == m_countTexts.end()) {
        const QString key = count == 1 ? QStringLiteral("%1$@ window") : QStringLiteral("%1$@ windows");
        it = m_countTexts.emplace(count, L10n::tr(key, {QString::number(count)})).first;
    }
    return it->second;
}

// Favorites must arrive as one block and the others as another, because there are only two header
// labels. With A a favorite and the order A, B, C, headers go before rows 0 and 1; if filtering
// leaves only B and C, a single "Other apps" header goes before row 0.
void LauncherAppList::setApps(const std::vector<RunningApp> &apps, const QSet<QString> &favorites, int selection)
{
    std::vector<LauncherAppRow *> shown;
    shown.reserve(apps.size());
    m_headerPlaces.clear();
    for (std::size_t i = 0; i < apps.size(); ++i) {
        const RunningApp &app = apps[i];
        const bool favorite = isFavorite(app, favorites);
        // With favorites at all, a header where the list starts and where the groups change.
        if (!favorites.isEmpty() && (i == 0 || favorite != isFavorite(apps[i - 1], favorites)))
            m_headerPlaces.push_back({i, favorite});

        LauncherAppRow &row = m_rows.obtain(app.processID, [this] {
            auto *made = new LauncherAppRow(this);
            // The list's hook is looked up at click time, so it may be set after the row was made.
            // The local copy keeps the function alive even if the call replaces the member.
            made->activate = [this](std::int32_t pid) {
                if (const auto hook = activate)
                    hook(pid);
            };
            made->toggleFavorite = [this](std::int32_t pid) {
                if (const auto hook = toggleFavorite)
                    hook(pid);
            };
            return made;
        });
        LauncherAppRow::Content content;
        content.processID = app.processID;
        content.name = DisplayText::singleLine(app.name);
        content.icon = app.icon;
        content.detail = app.issue ? m_texts.unavailable : windowCountText(app.windows.size());
        // An index outside the list, such as -1, highlights no row.
        content.selected = int(i) == selection;
        content.favorite = favorite;
        content.canFavorite = app.favoriteID.has_value();
        content.starHelp = favorite ? m_texts.removeHelp : m_texts.addHelp;
        content.starLabel = L10n::format(favorite ? m_texts.removeLabel : m_texts.addLabel, {content.name});
        row.setContent(content);
        shown.push_back(&row);
    }
    m_rows.setShown(std::move(shown));
    // Both labels are visited even when fewer are needed, so a header left from the previous call
    // is hidden again.
    for (std::size_t h = 0; h < 2; ++h) {
        if (h < m_headerPlaces.size())
            m_headers[h]->setText(m_headerPlaces[h].favorites ? m_texts.favorites : m_texts.others);
        m_headers[h]->setVisible(h < m_headerPlaces.size());
    }
    m_empty->setVisible(m_rows.shown().empty());
}

// Takes the full listing, not the filtered one: a row that is merely filtered out would otherwise
// be released as well.
void LauncherAppList::keepOnly(const std::vector<RunningApp> &listed)
{
    m_rows.keepOnly([&](std::int32_t processID) {
        return std::any_of(listed.begin(), listed.end(),
                           [&](const RunningApp &app) { return app.processID == processID; });
    });
}

// Walks down the list with y as the next free position, using the rows and header places of the
// last setApps(). Two rows of height 52 without headers need 10 + 52 + 4 + 52 + 10 = 128.
int LauncherAppList::layoutFor(int width)
{
    int y = padding;
    const int inner = std::max(0, width - 2 * padding);
    std::size_t nextHeader = 0;
    bool first = true;
    // The width is clamped again because headers are inset further: a list 30 wide leaves 10 for
    // rows, but 10 - 20 = -10 for a header.
    const auto place = [&](QWidget &widget, int top, int height, int left, int w) {
        widget.setGeometry(left, top, std::max(0, w), height);
    };
    // All rows are alike: their height is measured once, not once per row.
    const int rowHeight = m_rows.shown().empty() ? 0 : m_rows.shown().front()->rowHeight();
    for (std::size_t i = 0; i < m_rows.shown().size(); ++i) {
        // Header places are stored in ascending row order, so one running index finds them all in
        // a single pass.
        if (nextHeader < m_headerPlaces.size() && m_headerPlaces[nextHeader].beforeRow == i) {
            ElidedLabel &header = *m_headers[nextHeader];
            if (!first)
                y += spacing;
            y += i == 0 ? firstHeaderTop : laterHeaderTop;
            const int height = header.sizeHint().height();
            place(header, y, height, padding + headerInset, inner - 2 * headerInset);
            y += height;
            first = false;
            ++nextHeader;
        }
        LauncherAppRow &row = *m_rows.shown()[i];
        if (!first)
            y += spacing;
        place(row, y, rowHeight, padding, inner);
        // Shown only after it has its geometry, so it does not appear at an old position first.
        // isHidden() asks about the row's own state, which stays meaningful while the list itself
        // is not visible.
        if (row.isHidden())
            row.show();
        y += rowHeight;
        first = false;
    }
    // Without rows there are no headers either, so y is still the top padding here.
    if (m_rows.shown().empty()) {
        const int height = m_empty->heightFor(inner);
        place(*m_empty, y, height, padding, inner);
        y += height;
    }
    return y + padding;
}

LauncherAppRow *LauncherAppList::shownRow(int index) const
{
    return m_rows.shownAt(index);
}

LauncherAppRow *LauncherAppList::row(std::int32_t processID) const
{
    return m_rows.find(processID);
}

} // namespace vantrel
