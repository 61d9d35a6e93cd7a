// The launcher list's entries for Qt's item views: application rows and the group headers' places.
#include "Vantrel/launcher/list/LauncherAppListModel.h"

#include <algorithm>

namespace vantrel {

namespace {

// Feeds the view from one flat vector of entries and decides how much work an update costs.
// setEntries() compares old and new entries by kind, gap and height alone: a difference resets the
// model and makes the view lay out again, while changed texts, icons or highlights only announce
// new data. A field that comes to affect an entry's size has to be compared here too, or the view
// would keep its old layout.
bool sameLayout(const LauncherAppListModel::Entry &a, const LauncherAppListModel::Entry &b)
{
    return a.isHeader() == b.isHeader() && a.gapAbove == b.gapAbove && a.height == b.height;
}

} // namespace

LauncherAppListModel::LauncherAppListModel(QObject *parent) : QAbstractListModel(parent)
{
}

void LauncherAppListModel::setEntries(std::vector<Entry> entries)
{
    // The sizes are compared first because std::equal reads as many old entries as there are new
    // ones.
    const bool relayout = entries.size() != m_entries.size()
                          || !std::equal(entries.begin(), entries.end(), m_entries.begin(), sameLayout);
    if (relayout) {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
        return;
    }
    // An empty list that stays empty announces nothing, as it has no first or last index.
    m_entries = std::move(entries);
    if (!m_entries.empty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1));
}

int LauncherAppListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: entries have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant LauncherAppListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Entry &item = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.isHeader() ? item.headerText : item.row.name;
    case Qt::AccessibleTextRole:
        return item.isHeader() ? item.headerText : item.row.accessibleName();
    case Qt::AccessibleDescriptionRole:
        return item.isHeader() || !item.row.canFavorite ? QVariant() : QVariant(item.row.starLabel);
    default:
        return {};
    }
}

Qt::ItemFlags LauncherAppListModel::flags(const QModelIndex &index) const
{
    // Enabled but not selectable; the highlight comes from the row's own flag.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace vantrel
