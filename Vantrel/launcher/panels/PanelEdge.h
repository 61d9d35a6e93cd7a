// The 1-pixel edge around a launcher panel, so a light panel stands out from a light window behind it.
#pragma once

#include <QWidget>

namespace vantrel {

// Covers its parent panel, takes no mouse events, and draws one anti-aliased line in the
// separator colour just inside the panel's rounded shape. The owner keeps it above the content
// and tells it the corner radius (logical pixels; 0: square). On a translucent panel it also cuts
// the corners: whatever the content painted outside the rounded shape is erased, anti-aliased.
class PanelEdge final : public QWidget {
    Q_OBJECT

public:
    explicit PanelEdge(QWidget *panel);

    void setCornerRadius(double radius);
    double cornerRadius() const { return m_radius; }
    // Off from construction on; only for a panel with an alpha channel (elsewhere the erased
    // corners would show black).
    void setCutsCorners(bool cuts);
    bool cutsCorners() const { return m_cutsCorners; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius = 0;
    bool m_cutsCorners = false;
};

} // namespace vantrel
