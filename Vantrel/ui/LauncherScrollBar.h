// The launcher list's vertical scroll bar: Qt's tracking and scrolling, the launcher's own look.
#pragma once

#include <QRect>
#include <QScrollBar>

#include <optional>

namespace vantrel {

class LauncherScrollBar final : public QScrollBar {
    Q_OBJECT

public:
    explicit LauncherScrollBar(QWidget *parent = nullptr);

    // The visible share of the content: 0 to 1, 1 when everything fits.
    double knobProportion() const;
    // Where the knob is drawn: only while enabled and the content is taller than the view.
    std::optional<QRect> knobRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};

} // namespace vantrel
