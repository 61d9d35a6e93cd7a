// The launcher list's entries for Qt's item views: application rows and the group headers' places.
#pragma once

#include "Vantrel/launcher/list/LauncherAppRow.h"

#include <QAbstractListModel>

#include <vector>

namespace vantrel {

class LauncherAppListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    struct Entry {
        LauncherAppRow row; // unused for a header
        QString headerText; // set for a group header, whose text a label above the view draws
        int gapAbove = 0;   // the space between this entry and the one before
        int height = 0;     // without the gap
        bool isHeader() const { return !headerText.isEmpty(); }
    };

    explicit LauncherAppListModel(QObject *parent = nullptr);

    // Replaces the entries; when only their contents changed the view repaints without a new layout.
    void setEntries(std::vector<Entry> entries);
    const std::vector<Entry> &entries() const { return m_entries; }
    const Entry &entry(int index) const { return m_entries[std::size_t(index)]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::vector<Entry> m_entries;
};

} // namespace vantrel
