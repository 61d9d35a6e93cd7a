// The one button of a window that carries its main action, filled with the accent colour.
#pragma once

#include <QPushButton>

namespace vantrel {

// Filled with the palette's highlight while enabled, drawn by itself: the style would lighten and
// shade the fill past what keeps its text readable. A disabled one looks like any disabled
// button. It is the window's default button (Enter presses it), with room round its label.
class InfoProminentButton final : public QPushButton {
    Q_OBJECT

public:
    explicit InfoProminentButton(QWidget *parent = nullptr);

    // The fill for `text` on `accent`: the accent itself when the two reach a contrast ratio of
    // 4.5:1 (WCAG AA), else the accent darkened (light text) or lightened (dark text) until they do.
    static QColor readableFill(const QColor &accent, const QColor &text);
    // The WCAG contrast ratio of two opaque colours, 1...21.
    static double contrastRatio(const QColor &a, const QColor &b);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColours();

    bool m_applying = false;
};

} // namespace vantrel
