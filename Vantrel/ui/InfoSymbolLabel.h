// A symbol followed by a text, both in one tone: the notes, warnings and status labels of the windows.
#pragma once

#include "Vantrel/ui/InfoLabel.h"

#include <QWidget>

namespace vantrel {

class InfoLabel;

class InfoSymbolLabel final : public QWidget {
    Q_OBJECT

public:
    // A missing drawing leaves the text alone. A wrapping text keeps the symbol at its first line.
    InfoSymbolLabel(const QString &symbol, TextRole role, Tone tone, bool wraps, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    void setText(const QString &text);
    QString text() const;
    QString symbol() const { return m_symbol; }
    void setTone(Tone tone);
    Tone tone() const;
    InfoLabel &label() const { return *m_label; }

private:
    class Icon;

    QString m_symbol;
    Icon *m_icon;
    InfoLabel *m_label;
};

} // namespace vantrel
