// The text roles of the shell's forms: captions, callouts and status colours, after the palette.
#pragma once

#include <QColor>
#include <QPalette>
#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

namespace vantrel::FormText {

// A plain-text label that wraps, in the caption font (a smaller size) with the secondary colour.
QLabel *caption(QWidget *parent = nullptr);
// A plain-text label that wraps, in the callout font (slightly smaller than the body).
QLabel *callout(QWidget *parent = nullptr);
// A plain-text label that wraps, in the body font.
QLabel *body(QWidget *parent = nullptr);

// Secondary text and symbols: the text colour at half strength (the palette's placeholder colour).
QColor secondary(const QPalette &palette);
// Warnings: orange, a little lighter on dark backgrounds.
QColor warning(const QPalette &palette);
// A symbol drawing as a `side`-point pixmap in `colour` for the ratio; empty for an unknown name.
QPixmap symbol(const QString &name, int side, const QColor &colour, qreal devicePixelRatio);

} // namespace vantrel::FormText
