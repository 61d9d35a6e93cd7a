// A symbol followed by a text, both in one tone: the notes, warnings and status labels of the windows.
#include "Vantrel/ui/InfoSymbolLabel.h"

#include "Vantrel/ui/SymbolImage.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

#include <optional>

namespace vantrel {

// The symbol, as high as one line of the text beside it, painted in the text's tone.
class InfoSymbolLabel::Icon final : public QWidget {
public:
    Icon(const InfoLabel &label, QWidget *parent) : QWidget(parent), m_label(label)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setSymbol(const QString &name)
    {
        m_image = SymbolImage::named(name);
        setVisible(m_image.has_value());
        update();
    }
    QSize sizeHint() const override
    {
        const int line = QFontMetrics(m_label.font()).height();
        return {line + 2, line};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_image)
            return;
        QPainter painter(this);
        const int line = QFontMetrics(m_label.font()).height();
        const double side = line * 0.9;
        m_image->paint(painter, QRectF((width() - side) / 2, (line - side) / 2, side, side),
                       TextStyle::colour(m_label.tone(), palette()));
    }

private:
    const InfoLabel &m_label;
    std::optional<SymbolImage> m_image;
};

InfoSymbolLabel::InfoSymbolLabel(const QString &symbol, TextRole role, Tone tone, bool wraps, QWidget *parent)
    : QWidget(parent)
{
    m_label = new InfoLabel(role, tone, wraps);
    m_icon = new Icon(*m_label, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The symbol stands beside the first line of a wrapping text, else beside the one line.
    const Qt::Alignment line = wraps ? Qt::AlignTop : Qt::AlignVCenter;
    m_label->setAlignment(Qt::AlignLeft | line);
    layout->addWidget(m_icon, 0, line);
    layout->addWidget(m_label, 1, line);
    setSymbol(symbol);
}

void InfoSymbolLabel::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    m_icon->setSymbol(symbol);
}

void InfoSymbolLabel::setText(const QString &text)
{
    m_label->setText(text);
}

QString InfoSymbolLabel::text() const
{
    return m_label->text();
}

void InfoSymbolLabel::setTone(Tone tone)
{
    m_label->setTone(tone);
    m_icon->update();
}

Tone InfoSymbolLabel::tone() const
{
    return m_label->tone();
}

} // namespace vantrel
