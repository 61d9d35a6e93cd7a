// The keyboard highlight of selectable rows, cards and chooser entries.
#pragma once

#include <QColor>
#include <QPalette>
#include <QRectF>

class QPainter;

namespace vantrel {

class SelectionButtonStyle final {
public:
    explicit SelectionButtonStyle(bool selected) : m_selected(selected) {}

    static constexpr double cornerRadius = 8;

    struct Colours {
        QColor background; // behind the label
        QColor border;     // 1 point, inside the rounded edge
    };
    // Selected: the accent colour at 0.12 (0.23 while pressed) behind, at 0.5 around.
    // Not selected: nothing, also while pressed.
    Colours colours(bool pressed, const QPalette &palette) const;
    // Fills and outlines the rounded rectangle; paint the label over it. Not selected but under the
    // pointer: a faint fill of the text colour, so the pointer's target shows.
    void paint(QPainter &painter, const QRectF &rect, bool pressed, const QPalette &palette,
               bool hovered = false) const;

    bool selected() const { return m_selected; }

private:
    bool m_selected;
};

} // namespace vantrel
