// A small icon theme of the tests' own, for desktops that have none installed.
#include "platform/desktop/tests/TestIconTheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace vantrel::test {

// Writes a small icon theme to disk, giving the same icon name different colours in different
// places. install() lays out a child theme, its parent, hicolor and a pixmaps folder through
// writeFile() and writePng(). Both helpers create the folders on the path first, because neither
// QFile nor QImage does so when saving.
bool TestIconTheme::writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool TestIconTheme::writePng(const QString &path, int side, QRgb colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

QByteArray TestIconTheme::svg(const char *colour)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                      "<rect width=\"16\" height=\"16\" fill=\"")
           + colour + "\"/><rect x=\"4\" y=\"4\" width=\"8\" height=\"8\" fill=\"#000000\"/></svg>";
}

bool TestIconTheme::install(const QString &system, const QString &user)
{
    const QString icons = system + QStringLiteral("/icons/");
    bool ok = writeFile(icons + QStringLiteral("VantrelChild/index.theme"),
                        "[Icon Theme]\nName=Child\nInherits=VantrelParent\nDirectories=48x48/apps\n\n"
                        "[48x48/apps]\nSize=48\nType=Fixed\n");
    // Once a write has failed, `ok &&` skips the remaining ones and install() returns false.
    ok = ok && writePng(icons + QStringLiteral("VantrelChild/48x48/apps/vantrel-shared.png"), 48, red);
    // MinSize and MaxSize make 8 to 512 pixels a match for this folder, so a request for 64 or 96
    // fits.
    ok = ok
         && writeFile(icons + QStringLiteral("VantrelParent/index.theme"),
                      "[Icon Theme]\nName=Parent\nDirectories=scalable/apps\n\n"
                      "[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    ok = ok && writeFile(icons + QStringLiteral("VantrelParent/scalable/apps/vantrel-vector.svg"), svg("#00ff00"));
    ok = ok
         && writeFile(icons + QStringLiteral("hicolor/index.theme"),
                      "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    // Has the same name as the child theme's red icon, so yellow shows that hicolor answered.
    ok = ok && writePng(icons + QStringLiteral("hicolor/48x48/apps/vantrel-shared.png"), 48, yellow);
    ok = ok && writePng(icons + QStringLiteral("hicolor/48x48/apps/vantrel-bitmap.png"), 48, blue);
    ok = ok && writePng(system + QStringLiteral("/pixmaps/vantrel-legacy.png"), 20, magenta);
    // The user's folder gets no index.theme, so its icon relies on the system's hicolor index to
    // describe 48x48/apps.
    if (!user.isEmpty())
        ok = ok && writePng(user + QStringLiteral("/icons/hicolor/48x48/apps/vantrel-bitmap.png"), 48, cyan);
    return ok;
}

} // namespace vantrel::test
