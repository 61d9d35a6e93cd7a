// Paints the launcher list's application rows (highlight, icon, name over detail, chevron, favorite
// star) and answers their tool tips; a header entry is left to the label drawn above it.
#pragma once

#include "Vantrel/ui/SymbolPainter.h"

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace vantrel {

class LauncherAppListModel;

class LauncherAppRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Where the pointer is over a row.
    enum class Part { none, label, star };
    struct Pointer {
        int hoveredEntry = -1;
        Part hoveredPart = Part::none;
        int pressedEntry = -1;
        Part pressedPart = Part::none;
    };

    LauncherAppRowDelegate(const LauncherAppListModel &model, QObject *parent = nullptr);

    // The height of a row for `font` (all rows are alike).
    static int rowHeight(const QFont &font);
    // The label and star of a row drawn in `rowRect`.
    static QRect labelRect(const QRect &rowRect);
    static QRect starRect(const QRect &rowRect);
    // The row an entry's rectangle holds: the rectangle without the gap above it.
    QRect rowRect(const QRect &entryRect, int entry) const;
    Part partAt(const QRect &entryRect, int entry, const QPoint &point) const;
    // Whether a row of `width` shows `name` cut.
    static bool nameIsCut(const QFont &font, int width, const QString &name);

    // The width rows are laid out for.
    void setRowWidth(int width) { m_rowWidth = width; }
    void setPointer(const Pointer &pointer) { m_pointer = pointer; }
    const Pointer &pointer() const { return m_pointer; }
    // Drops the scaled icons of images no longer listed.
    void keepIcons(const QList<qint64> &imageKeys);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    const QPixmap &scaledIcon(const QImage &image, qreal ratio) const;

    const LauncherAppListModel &m_model;
    Pointer m_pointer;
    int m_rowWidth = 0;
    mutable SymbolPainter m_chevron;
    mutable SymbolPainter m_star;
    mutable SymbolPainter m_filledStar;
    // By image and pixel ratio: each icon is scaled once, not at every paint.
    mutable QHash<QPair<qint64, qreal>, QPixmap> m_icons;
};

} // namespace vantrel
