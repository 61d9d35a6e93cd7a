// Scaling of a window's 32-bit pixels into an image of the caller's, by averaging the area each
// target pixel covers (what Qt's smooth scaling does when it shrinks).
#pragma once

#include <QImage>

namespace vantrel::x11 {

// Writes every pixel of the target from the source, both RGB32 or ARGB32_Premultiplied: the
// average of the source area the pixel covers (weighted by how much of each source pixel it
// covers). A target of RGB32 comes out opaque whatever the source's unused byte held. A large
// image is scaled in bands of rows, some of them on threads of Qt's pool that are free at once;
// every row is written when it returns.
void scaleByArea(const QImage &source, QImage &target);

} // namespace vantrel::x11
