// The launcher's application list: a Qt item view over the rows, "Favorites" and "Other apps"
// headers where the groups begin, and an empty state when nothing matches.
#include "Vantrel/launcher/list/LauncherAppList.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/list/LauncherAppListModel.h"
#include "Vantrel/launcher/list/LauncherEmptyState.h"
#include "Vantrel/ui/DisplayText.h"
#include "Vantrel/ui/ElidedLabel.h"
#include "Vantrel/ui/TextStyle.h"

#include <QListView>
#include <QMouseEvent>

#include <algorithm>

namespace vantrel {

namespace {

// Turns the applications into a flat sequence of model entries, headers and rows alike, and keeps
// a running sum of their heights in m_entryTops. That sum is what ties the parts together:
// layoutFor() places the header labels and sizes the view from it, and entryAt() turns a pointer
// position back into an entry with it. The delegate then tells which part of the entry was hit,
// and a finished click leaves as a signal carrying a process ID. setApps() comes before
// layoutFor(), because the geometry is computed from the entries last set.
constexpr int padding = 10;
constexpr int spacing = 4;
constexpr int headerInset = 10;
constexpr int firstHeaderTop = 2;
constexpr int laterHeaderTop = 10;

using Part = LauncherAppRowDelegate::Part;

// An application without a favorite identity is never a favorite, whatever the set holds.
bool isFavorite(const RunningApp &app, const QSet<QString> &favorites)
{
    return app.favoriteID && favorites.contains(*app.favoriteID);
}

} // namespace

LauncherAppList::LauncherAppList(QWidget *parent)
    : QWidget(parent),
      m_model(new LauncherAppListModel(this)),
      m_delegate(new LauncherAppRowDelegate(*m_model, this)),
      m_view(new QListView(this)),
      m_empty(new LauncherEmptyState(this))
{
    setObjectName(QStringLiteral("launcher.appList"));
    m_view->setObjectName(QStringLiteral("launcher.appRows"));
    // The view is as tall as its rows: the launcher's scroll container scrolls it, and Qt paints
    // only the part in sight.
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows take no keyboard focus, so a click on one leaves the focus where it was.
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAutoScroll(false);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setAutoFillBackground(false);
    m_view->viewport()->setAutoFillBackground(false);
    // Without tracking, Qt sends moves only while a button is down, and hovering would never reach
    // eventFilter().
    m_view->viewport()->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    m_view->setItemDelegate(m_delegate);
    m_view->setModel(m_model);
    for (ElidedLabel *&header : m_headers) {
        header = new ElidedLabel(Tone::secondary, this);
        header->setObjectName(QStringLiteral("launcher.groupHeader"));
        header->setFont(TextStyle::withWeight(TextStyle::font(TextRole::caption, font()), QFont::DemiBold));
        header->hide();
    }
    m_empty->hide();
    refreshLanguage();
}

LauncherAppList::~LauncherAppList()
{
    // The view goes first: it must not paint or ask the model while the list comes apart. Its
    // viewport leaves the filter before, since it still sends events while being destroyed.
    m_view->viewport()->removeEventFilter(this);
    // Deleting a child takes it out of its parent's list, so the base destructor does not delete
    // it a second time. The model and the delegate are still alive here and go later, as children
    // of the list.
    delete m_view;
}

void LauncherAppList::refreshLanguage()
{
    // The cached counts are in the old language; windowCountText() fills them again as they are
    // needed.
    m_countTexts.clear();
    // Looked up once per language, not once per row and keystroke; the names are filled in later.
    m_texts.unavailable = L10n::tr(QStringLiteral("Information unavailable"));
    m_texts.addHelp = L10n::tr(QStringLiteral("Add to favorites"));
    m_texts.removeHelp = L10n::tr(QStringLiteral("Remove from favorites"));
    // The placeholder stays in the text; setApps() puts each row's name in its place.
    m_texts.addLabel = L10n::tr(QStringLiteral("Add %1$@ to favorites"));
    m_texts.removeLabel = L10n::tr(QStringLiteral("Remove %1$@ from favorites"));
    m_texts.favorites = L10n::tr(QStringLiteral("Favorites"));
    m_texts.others = L10n::tr(QStringLiteral("Other apps"));
    m_empty->setMessage(L10n::tr(QStringLiteral("No matching apps")), QStringLiteral("magnifyingglass"));
}

// Each count is translated once per language and then served from m_countTexts, as many rows share
// the same few counts. Only exactly 1 takes the singular key, so 0 reads as a plural.
QString LauncherAppList::windowCountText(std::size_t count)
{
    auto it = m_countTexts.find(count);
    if (it == m_countTexts.end()) {
        const QString key = count == 1 ? QStringLiteral("%1$@ window") : QStringLiteral("%1$@ windows");
        it = m_countTexts.emplace(count, L10n::tr(key, {QString::number(count)})).first;
    }
    return it->second;
}

// Builds the entries, then their tops, then hands both on. The labels' texts change here but their
// places do not: layoutFor() moves and shows them. m_rowEntries maps a row's index to its entry,
// which differ as soon as a header comes before the row: with one header on top, row 0 is entry 1.
void LauncherAppList::setApps(const std::vector<RunningApp> &apps, const QSet<QString> &favorites, int selection)
{
    std::vector<LauncherAppListModel::Entry> entries;
    // Two more than there are applications, for the most headers there can be.
    entries.reserve(apps.size() + 2);
    m_rowEntries.clear();
    m_rowEntries.reserve(apps.size());
    // All rows are alike: their height is measured once, not once per row.
    const int rowHeight = LauncherAppRowDelegate::rowHeight(font());
    std::size_t headers = 0;
    for (std::size_t i = 0; i < apps.size(); ++i) {
        const RunningApp &app = apps[i];
        const bool favorite = isFavorite(app, favorites);
        // Nothing is left above the very first entry, whether it is a header or a row.
        const int gap = entries.empty() ? 0 : spacing;
        // With favorites at all, a header where the list starts and where the groups change.
        if (!favorites.isEmpty() && (i == 0 || favorite != isFavorite(apps[i - 1], favorites)) && headers < 2) {
            // There are two labels, so a third change of group would get no header. When favorites
            // exist but none is in the list, the first row is not a favorite and the single header
            // reads as the other group's.
            ElidedLabel &header = *m_headers[headers++];
            header.setText(favorite ? m_texts.favorites : m_texts.others);
            LauncherAppListModel::Entry entry;
            entry.headerText = header.text();
            // A header at the top gets 0 + 2 = 2 above it, one further down 4 + 10 = 14.
            entry.gapAbove = gap + (i == 0 ? firstHeaderTop : laterHeaderTop);
            entry.height = header.sizeHint().height();
            entries.push_back(std::move(entry));
        }

        LauncherAppListModel::Entry entry;
        // Asked again rather than taken from gap, since a header may have just been added: the
        // first row under a header is no longer the first entry.
        entry.gapAbove = entries.empty() ? 0 : spacing;
        entry.height = rowHeight;
        LauncherAppRow &row = entry.row;
        row.processID = app.processID;
        row.name = DisplayText::singleLine(app.name);
        row.icon = app.icon;
        row.detail = app.issue ? m_texts.unavailable : windowCountText(app.windows.size());
        // The selection counts rows, not entries, so headers do not shift it; an index outside the
        // rows highlights none.
        row.selected = int(i) == selection;
        row.favorite = favorite;
        row.canFavorite = app.favoriteID.has_value();
        row.starHelp = favorite ? m_texts.removeHelp : m_texts.addHelp;
        row.starLabel = L10n::format(favorite ? m_texts.removeLabel : m_texts.addLabel, {row.name});
        m_rowEntries.push_back(int(entries.size()));
        entries.push_back(std::move(entry));
    }
    // Each top is where the entry's gap begins, and the last value is the total height. A header
    // of height 15 followed by two rows of 52 gives 0, 17, 73, 129: 0+2+15, 17+4+52, 73+4+52.
    std::vector<int> tops{0};
    tops.reserve(entries.size() + 1);
    for (const LauncherAppListModel::Entry &entry : entries)
        tops.push_back(tops.back() + entry.gapAbove + entry.height);
    // Entries moved: the hover shown belonged to what was under the pointer before.
    if (tops != m_entryTops) {
        // Only the hover is dropped. A press is kept, and the release checks by process whether
        // the row is still the one pressed.
        LauncherAppRowDelegate::Pointer pointer = m_delegate->pointer();
        pointer.hoveredEntry = -1;
        pointer.hoveredPart = Part::none;
        m_delegate->setPointer(pointer);
    }
    m_entryTops = std::move(tops);
    // Labels that no group uses this time would otherwise stay on screen from the update before.
    for (std::size_t h = headers; h < 2; ++h)
        m_headers[h]->hide();
    m_model->setEntries(std::move(entries));
    m_empty->setVisible(m_rowEntries.empty());
}

// Takes all listed applications, not just those that match the filter, so icons survive while the
// user types. The keys are those of the source images, by which the delegate stores its scaled
// copies.
void LauncherAppList::keepOnly(const std::vector<RunningApp> &listed)
{
    QList<qint64> icons;
    icons.reserve(qsizetype(listed.size()));
    for (const RunningApp &app : listed)
        icons.push_back(app.icon.cacheKey());
    m_delegate->keepIcons(icons);
}

// Works within a margin of 10 on each side: a width of 360 leaves 340 for the rows.
int LauncherAppList::layoutFor(int width)
{
    const int inner = std::max(0, width - 2 * padding);
    // The delegate reports this width in its size hints, so the view has to ask for them again
    // when it changes.
    if (inner != m_rowWidth) {
        m_rowWidth = inner;
        m_delegate->setRowWidth(inner);
        m_view->doItemsLayout();
    }
    int y = padding;
    // Also the path before the first setApps(), when m_entryTops has no last element to read
    // below. The header labels need no care here, as setApps() hides them when there are no rows.
    if (m_rowEntries.empty()) {
        m_view->hide();
        const int height = m_empty->heightFor(inner);
        m_empty->setGeometry(padding, y, inner, height);
        return y + height + padding;
    }
    std::size_t header = 0;
    for (std::size_t entry = 0; entry < m_model->entries().size() && header < 2; ++entry) {
        const LauncherAppListModel::Entry &placed = m_model->entries()[entry];
        if (!placed.isHeader())
            continue;
        // Headers are met in the same order in which setApps() gave out the labels, so counting
        // them finds the right one.
        ElidedLabel &label = *m_headers[header++];
        // The entry's top lies above its gap, so the gap is added to reach the text. The first
        // header lands at y = 10 + 0 + 2 = 12 and x = 10 + 10 = 20.
        label.setGeometry(padding + headerInset, y + m_entryTops[entry] + placed.gapAbove,
                          std::max(0, inner - 2 * headerInset), placed.height);
        label.show();
        // The labels and the view are siblings that overlap; a label under the view could be
        // covered by it.
        label.raise();
    }
    const int height = m_entryTops.back();
    m_view->setGeometry(padding, y, inner, height);
    m_view->show();
    return y + height + padding;
}

// The pointer leads into the model's entries and holds only until the next setApps().
const LauncherAppRow *LauncherAppList::shownRow(int index) const
{
    if (index < 0 || index >= shownCount())
        return nullptr;
    return &m_model->entry(m_rowEntries[std::size_t(index)]).row;
}

int LauncherAppList::indexOf(std::int32_t processID) const
{
    for (int index = 0; index < shownCount(); ++index) {
        if (shownRow(index)->processID == processID)
            return index;
    }
    return -1;
}

// An unknown process gives index -1, which shownRow() answers with null.
const LauncherAppRow *LauncherAppList::row(std::int32_t processID) const
{
    return shownRow(indexOf(processID));
}

// The whole entry with its gap, in the viewport's coordinates. The entry must exist: the index is
// not checked here.
QRect LauncherAppList::entryRect(int entry) const
{
    return QRect(0, m_entryTops[std::size_t(entry)], m_rowWidth,
                 m_entryTops[std::size_t(entry) + 1] - m_entryTops[std::size_t(entry)]);
}

QRect LauncherAppList::shownRowRect(int index) const
{
    if (index < 0 || index >= shownCount())
        return {};
    const int entry = m_rowEntries[std::size_t(index)];
    // The delegate takes the gap off, and the shift by the padding matches where layoutFor() puts
    // the view.
    return m_delegate->rowRect(entryRect(entry), entry).translated(padding, padding);
}

QRect LauncherAppList::starRect(int index) const
{
    const QRect row = shownRowRect(index);
    return row.isEmpty() ? QRect() : LauncherAppRowDelegate::starRect(row);
}

bool LauncherAppList::starReacts(int index) const
{
    const LauncherAppRow *shown = shownRow(index);
    return shown && shown->canFavorite && m_view->isEnabled();
}

QWidget &LauncherAppList::rowsViewport() const
{
    return *m_view->viewport();
}

// Finds the first top below the point and steps back one. With tops 0, 17, 73, a y of 16 gives
// entry 0, 17 gives entry 1, and 73 is past the end and gives -1. A gap counts as part of the
// entry under it; partAt() sorts that out.
int LauncherAppList::entryAt(const QPoint &point) const
{
    if (point.x() < 0 || point.x() >= m_rowWidth || m_entryTops.size() < 2)
        return -1;
    const auto after = std::upper_bound(m_entryTops.begin(), m_entryTops.end(), point.y());
    if (after == m_entryTops.begin() || after == m_entryTops.end())
        return -1;
    return int(after - m_entryTops.begin()) - 1;
}

// Repaints just the entries that the old or the new state touches. The old indices may come from a
// longer list, hence the check against the present size.
void LauncherAppList::showPointer(const LauncherAppRowDelegate::Pointer &pointer)
{
    const LauncherAppRowDelegate::Pointer before = m_delegate->pointer();
    m_delegate->setPointer(pointer);
    for (const int entry : {before.hoveredEntry, before.pressedEntry, pointer.hoveredEntry, pointer.pressedEntry}) {
        if (entry >= 0 && entry < int(m_model->entries().size()))
            m_view->viewport()->update(entryRect(entry));
    }
}

// Mouse presses, moves and releases are handled here in full and kept from the view; the rest,
// such as painting and tool tips, goes on to it.
bool LauncherAppList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    LauncherAppRowDelegate::Pointer pointer = m_delegate->pointer();
    const auto partAt = [this](const QPoint &point, int entry) {
        const Part part = entry < 0 ? Part::none : m_delegate->partAt(entryRect(entry), entry, point);
        // A star without a favorite identity is drawn disabled and takes no clicks.
        if (part == Part::star && !m_model->entry(entry).row.canFavorite)
            return Part::none;
        return part;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a quick pair as a double click; treating it as a press lets
    // both clicks count.
    case QEvent::MouseButtonDblClick: {
        auto &mouse = static_cast<QMouseEvent &>(*event);
        if (mouse.button() == Qt::LeftButton) {
            const int entry = entryAt(mouse.position().toPoint());
            pointer.pressedPart = partAt(mouse.position().toPoint(), entry);
            pointer.pressedEntry = pointer.pressedPart == Part::none ? -1 : entry;
            // Entry numbers can come to mean another row while the button is down, so the process
            // is remembered as well.
            m_pressedProcess = pointer.pressedEntry < 0 ? 0 : m_model->entry(entry).row.processID;
            showPointer(pointer);
        }
        return true;
    }
    case QEvent::MouseMove: {
        const QPoint point = static_cast<QMouseEvent &>(*event).position().toPoint();
        const int entry = entryAt(point);
        pointer.hoveredPart = partAt(point, entry);
        pointer.hoveredEntry = pointer.hoveredPart == Part::none ? -1 : entry;
        showPointer(pointer);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto &mouse = static_cast<QMouseEvent &>(*event);
        if (mouse.button() != Qt::LeftButton || pointer.pressedEntry < 0)
            return true;
        const int pressed = pointer.pressedEntry;
        const Part part = pointer.pressedPart;
        pointer.pressedEntry = -1;
        pointer.pressedPart = Part::none;
        // The press is cleared before any signal goes out, so a slot that changes the list finds
        // no press pending.
        showPointer(pointer);
        // A click is a press and a release on the same part of the same row.
        const QPoint point = mouse.position().toPoint();
        // Agreement with entryAt() also proves that the pressed entry still exists, so partAt()
        // and the model may be asked about it.
        if (entryAt(point) != pressed || partAt(point, pressed) != part)
            return true;
        // The list may have changed under the pointer while the button was down.
        const std::int32_t processID = m_model->entry(pressed).row.processID;
        if (processID != m_pressedProcess)
            return true;
        if (part == Part::star)
            emit favoriteToggled(processID);
        else
            emit appActivated(processID);
        return true;
    }
    case QEvent::Leave:
        // Replaces the whole state with a default one, the press included.
        showPointer({});
        return false;
    default:
        return false;
    }
}

} // namespace vantrel
