// vantrel-x11picture FILE: writes a picture of the whole X display named by $DISPLAY (PNG by the
// file's extension), so a person can look at a desktop that has no screen.
#include "tests/x11support/X11Picture.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: vantrel-x11picture FILE.png   (the display is $DISPLAY)\n";
        return 2;
    }
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::cerr << "vantrel-x11picture: DISPLAY is not set\n";
        return 2;
    }
    try {
        vantrel::test::X11Probe probe(display);
        const QImage image = vantrel::test::grabRoot(probe, QRect(0, 0, 65535, 65535));
        if (image.isNull()) {
            std::cerr << "vantrel-x11picture: the display's pixels could not be read\n";
            return 1;
        }
        if (!image.save(QString::fromLocal8Bit(argv[1]))) {
            std::cerr << "vantrel-x11picture: could not write " << argv[1] << "\n";
            return 1;
        }
    } catch (const std::exception &error) {
        std::cerr << "vantrel-x11picture: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
