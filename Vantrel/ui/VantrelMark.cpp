// The logo as a view of a fixed square size, tinted with the text colour.
#include "Vantrel/ui/VantrelMark.h"

#include "Vantrel/ui/BrandIcon.h"

#include <QPainter>

#include <cmath>

namespace vantrel {

VantrelMark::VantrelMark(double size, QWidget *parent)
    : QWidget(parent), m_size(size), m_logo(BrandIcon::image(size, 0))
{
    const int side = std::isfinite(size) && size > 0 ? int(std::ceil(size)) : 0;
    setFixedSize(side, side);
    // Decoration: the texts around it carry the meaning.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void VantrelMark::paintEvent(QPaintEvent *)
{
    if (!m_logo)
        return;
    QPainter painter(this);
    m_logo->paint(painter, rect(),
                  palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
}

} // namespace vantrel
