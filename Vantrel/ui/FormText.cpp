// The text roles of the shell's forms: captions, callouts and status colours, after the palette.
#include "Vantrel/ui/FormText.h"

#include "Vantrel/ui/LauncherListAppearance.h"
#include "Vantrel/ui/SymbolImage.h"

#include <QLabel>

namespace vantrel::FormText {

namespace {

// Builds the forms' labels from one shared recipe that scales the label's own font, and supplies
// the colours and tinted symbols shown beside them. The colours are computed from the palette
// passed in, so callers ask again when it changes.
QLabel *wrapping(QWidget *parent, double fontScale)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // At 1.0 no font is set, so the label keeps following its parent's font size. Otherwise a
    // 10-point font gives a 9-point caption.
    if (fontScale != 1.0) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * fontScale);
        label->setFont(font);
    }
    return label;
}

} // namespace

QLabel *caption(QWidget *parent)
{
    QLabel *label = wrapping(parent, 0.9);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel *callout(QWidget *parent)
{
    return wrapping(parent, 0.93);
}

QLabel *body(QWidget *parent)
{
    return wrapping(parent, 1.0);
}

QColor secondary(const QPalette &palette)
{
    return palette.color(QPalette::PlaceholderText);
}

QColor warning(const QPalette &palette)
{
    return LauncherListAppearance::isDark(palette) ? QColor(255, 159, 10) : QColor(230, 126, 0);
}

QPixmap symbol(const QString &name, int side, const QColor &colour, qreal devicePixelRatio)
{
    const std::optional<SymbolImage> image = SymbolImage::named(name);
    if (!image)
        return {};
    QPixmap pixmap = QPixmap::fromImage(image->image(QSizeF(side, side), colour, devicePixelRatio));
    // Without the ratio, a 32-pixel pixmap made for ratio 2 would be laid out 32 points wide
    // instead of 16.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace vantrel::FormText
