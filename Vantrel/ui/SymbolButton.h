// An icon-only borderless button drawn from a named symbol; it never takes the keyboard focus.
#pragma once

#include "Vantrel/ui/SymbolPainter.h"
#include "Vantrel/ui/TextStyle.h"

#include <QAbstractButton>

namespace vantrel {

// The search field keeps the focus while buttons are clicked. Disabled, the symbol fades.
class SymbolButton final : public QAbstractButton {
    Q_OBJECT

public:
    // `frame` is the clickable size; the symbol is drawn `symbolSide` points square in its middle.
    SymbolButton(const QString &symbol, QSize frame, int symbolSide, Tone tone, QWidget *parent = nullptr);

    void setSymbol(const QString &name);
    const QString &symbol() const { return m_symbol.name(); }
    void setTone(Tone tone);
    Tone tone() const { return m_tone; }
    // The help text shown as a tool tip, always as plain text.
    void setHelp(const QString &text);

    QSize sizeHint() const override { return m_frame; }

    // The symbol's colour for a tone: faded when disabled, less so while pressed. Also for stars
    // painted without a button.
    static QColor symbolColour(Tone tone, const QPalette &palette, bool enabled, bool pressed);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SymbolPainter m_symbol;
    QSize m_frame;
    int m_symbolSide;
    Tone m_tone;
};

} // namespace vantrel
