// What the list or the grid shows when it has nothing to list: a large symbol over a short text.
#pragma once

#include "Vantrel/ui/SymbolPainter.h"

#include <QString>
#include <QWidget>

namespace vantrel {

// Secondary colour, centred, padded 40 on all edges; the text wraps.
class LauncherEmptyState final : public QWidget {
    Q_OBJECT

public:
    explicit LauncherEmptyState(QWidget *parent = nullptr);

    // An already localized text and a symbol name.
    void setMessage(const QString &text, const QString &symbol);
    const QString &text() const { return m_text; }
    const QString &symbol() const { return m_symbol.name(); }

    // The height the state takes at `width`.
    int heightFor(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect(int width) const;
    int symbolSide() const;

    QString m_text;
    SymbolPainter m_symbol;
};

} // namespace vantrel
