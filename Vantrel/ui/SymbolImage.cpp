// The program's own monochrome drawings (the logo and the symbols the views name), drawn in one
// colour at any size and pixel ratio.
#include "Vantrel/ui/SymbolImage.h"

#include "core/AsciiText.h"

#include <QDir>
#include <QFile>
#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <map>

namespace vantrel {

namespace {

const QString symbolFolder = QStringLiteral(":/vantrel/symbols");
const QString logoName = QStringLiteral("VantrelMark");
constexpr double disabledAlpha = 0.35;

// The logo sits one folder above the symbols: "VantrelMark" becomes ":/vantrel/VantrelMark.svg",
// while "star.fill" becomes ":/vantrel/symbols/star.fill.svg".
QString resourcePath(const QString &name)
{
    if (name == logoName)
        return QStringLiteral(":/vantrel/%1.svg").arg(name);
    return QStringLiteral("%1/%2.svg").arg(symbolFolder, name);
}

// Loaded once per name and kept: the drawings are small, read-only and used on the main thread.
std::shared_ptr<QSvgRenderer> loadRenderer(const QString &name)
{
    // The map has no lock, so calls must stay on one thread. Only valid renderers are stored; a
    // name that fails is looked up again the next time.
    static std::map<QString, std::shared_ptr<QSvgRenderer>> loaded;
    if (const auto it = loaded.find(name); it != loaded.end())
        return it->second;
    const QString path = resourcePath(name);
    if (!QFile::exists(path))
        return nullptr;
    auto renderer = std::make_shared<QSvgRenderer>(path);
    if (!renderer->isValid())
        return nullptr;
    loaded.emplace(name, renderer);
    return renderer;
}

// The largest rectangle with the drawing's proportions, centred in the box: a 20 x 10 drawing in a
// 100 x 100 box becomes 100 x 50, starting 25 below the box's top.
QRectF fitted(const QSizeF &drawing, const QRectF &box)
{
    // Without a width or a height there are no proportions to keep, so the whole box is used.
    if (drawing.isEmpty())
        return box;
    const QSizeF size = drawing.scaled(box.size(), Qt::KeepAspectRatio);
    return {box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2, size.width(),
            size.height()};
}

// Multiplies the opacity the colour already has, so a tint at 0.8 ends at 0.28 rather than at
// 0.35.
QColor faded(QColor colour)
{
    colour.setAlphaF(colour.alphaF() * disabledAlpha);
    return colour;
}

// Holds its own copies of the image and colour, so an icon stays usable after the SymbolImage that
// made it is gone; the shared pointer keeps the drawing alive.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(SymbolImage image, QColor colour) : m_image(std::move(image)), m_colour(colour) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        m_image.paint(*painter, rect, colourFor(mode));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // Qt asks with the size in device pixels and the ratio it is for.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const qreal ratio = scale > 0 ? scale : 1.0;
        // image() multiplies by the ratio again, so the size is first turned back into points: 48
        // x 48 pixels at ratio 2 are asked for as 24 x 24 points and come out as 48 x 48 pixels.
        return QPixmap::fromImage(m_image.image(QSizeF(size) / ratio, colourFor(mode), ratio));
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine *clone() const override { return new SymbolIconEngine(m_image, m_colour); }
    QString key() const override { return QStringLiteral("VantrelSymbol"); }

private:
    QColor colourFor(QIcon::Mode mode) const { return mode == QIcon::Disabled ? faded(m_colour) : m_colour; }

    SymbolImage m_image;
    QColor m_colour;
};

} // namespace

std::optional<SymbolImage> SymbolImage::named(const QString &name)
{
    // Dot-separated ASCII words: a name never reaches outside the symbols' folder.
    const auto word = [](QStringView part) { return AsciiText::consistsOf(part, AsciiText::isLetterOrDigit); };
    const QList<QStringView> parts = QStringView(name).split(u'.');
    // This must come before loadRenderer, which puts the name into a path as it stands.
    if (!std::all_of(parts.begin(), parts.end(), word))
        return std::nullopt;
    std::shared_ptr<QSvgRenderer> renderer = loadRenderer(name);
    if (!renderer)
        return std::nullopt;
    return SymbolImage(renderer, renderer->viewBoxF().size());
}

QStringList SymbolImage::names()
{
    QStringList symbols;
    // Cuts just the ".svg" ending, since names may hold dots themselves: "star.fill.svg" gives
    // "star.fill".
    for (const QString &file : QDir(symbolFolder).entryList({QStringLiteral("*.svg")}, QDir::Files))
        symbols.append(file.chopped(4));
    symbols.sort();
    return QStringList{logoName} + symbols;
}

QImage SymbolImage::image(const QColor &colour, qreal devicePixelRatio) const
{
    return image(m_size, colour, devicePixelRatio);
}

QImage SymbolImage::image(const QSizeF &size, const QColor &colour, qreal devicePixelRatio) const
{
    const qreal ratio = devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1.0;
    // Rounded up so that a partly covered last pixel is kept: 15 points at ratio 1.5 are 22.5
    // pixels and become 23. A negative or non-finite size becomes 0, which makes the image null
    // and skips the painting below.
    const int width = std::isfinite(size.width()) ? std::max(0, int(std::ceil(size.width() * ratio))) : 0;
    const int height = std::isfinite(size.height()) ? std::max(0, int(std::ceil(size.height() * ratio))) : 0;
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    if (!result.isNull()) {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        // The image still has ratio 1 here, so the painter counts in pixels and the offset must
        // too: 2 points at ratio 2 move the drawing 4 pixels down.
        const double offset = std::isfinite(m_downwardOffset) ? m_downwardOffset * ratio : 0.0;
        m_renderer->render(&painter, fitted(m_renderer->viewBoxF().size(), QRectF(0, offset, width, height)));
        // The drawing's own colour is irrelevant: its coverage takes the tint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn scales the tint by the opacity already painted: an edge pixel covered by half
        // gets an opaque tint at about 0.5, and empty pixels stay transparent.
        painter.fillRect(result.rect(), colour);
    }
    // Set only after painting; set earlier, it would make the painter scale coordinates that are
    // already in pixels.
    result.setDevicePixelRatio(ratio);
    return result;
}

void SymbolImage::paint(QPainter &painter, const QRectF &box, const QColor &colour) const
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    SymbolImage sized = *this;
    sized.m_size = box.size();
    const QImage drawn = sized.image(colour, ratio);
    // Drawn at the image's own size, not the box's, to avoid resampling it: 23 pixels at ratio 1.5
    // cover 15.33 points of a 15-point box.
    painter.drawImage(QRectF(box.topLeft(), drawn.deviceIndependentSize()), drawn);
}

QIcon SymbolImage::icon(const QColor &colour) const
{
    // QIcon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(*this, colour));
}

QPixmap SymbolImage::pixmap(int side, const QColor &colour, qreal devicePixelRatio) const
{
    QPixmap pixmap = QPixmap::fromImage(image(QSizeF(side, side), colour, devicePixelRatio));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace vantrel
