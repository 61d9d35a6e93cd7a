// A named symbol shown at a fixed size in one of the launcher's tones; decoration only.
#pragma once

#include "Vantrel/ui/SymbolPainter.h"
#include "Vantrel/ui/TextStyle.h"

#include <QWidget>

namespace vantrel {

class SymbolView final : public QWidget {
    Q_OBJECT

public:
    SymbolView(const QString &name, int side, Tone tone, QWidget *parent = nullptr);

    void setName(const QString &name);
    const QString &name() const { return m_symbol.name(); }
    void setTone(Tone tone);
    Tone tone() const { return m_tone; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SymbolPainter m_symbol;
    Tone m_tone;
};

} // namespace vantrel
