// A small icon theme of the tests' own, for desktops that have none installed.
#pragma once

#include <QByteArray>
#include <QRgb>
#include <QString>

namespace vantrel::test {

// Each icon is one colour (the drawings with a black centre square), so a test tells by a pixel
// where an image came from.
struct TestIconTheme {
    static constexpr QRgb red = 0xffff0000, green = 0xff00ff00, blue = 0xff0000ff, yellow = 0xffffff00,
                          cyan = 0xff00ffff, magenta = 0xffff00ff, orange = 0xffff8000;
    // The theme to ask for; it inherits "VantrelParent".
    static constexpr const char *theme = "VantrelChild";

    // Installs into the data folder `system`:
    // - VantrelChild: vantrel-shared (48 px PNG, red);
    // - VantrelParent: vantrel-vector (only an SVG, green);
    // - hicolor: vantrel-shared (yellow), vantrel-bitmap (blue), both 48 px PNG;
    // - pixmaps/vantrel-legacy.png (20 px, magenta);
    // and, when `user` is given, vantrel-bitmap (cyan) in that data folder's hicolor.
    // False when a file could not be written.
    static bool install(const QString &system, const QString &user = {});

    static bool writeFile(const QString &path, const QByteArray &content);
    static bool writePng(const QString &path, int side, QRgb colour);
    // A 16 x 16 drawing in `colour` ("#rrggbb") with a black square from 4 to 12.
    static QByteArray svg(const char *colour);
};

} // namespace vantrel::test
