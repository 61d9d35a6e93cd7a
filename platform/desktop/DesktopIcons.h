// Application icons as the desktop shows them: the icon theme or a file, looked up once per name.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::desktop {

class DesktopIcons final {
public:
    // The views draw application icons this many points square (list rows, the waiting panel).
    static constexpr int drawnSide = 32;

    // Themes are searched in ~/.icons, then each data folder's icons/ (earlier ones win), then the
    // data folders' pixmaps/. `themeName` is the icon theme the running desktop announces (the X11
    // backend reads its XSETTINGS); empty: configuredTheme(), else hicolor.
    explicit DesktopIcons(QStringList dataDirs = {}, QString themeName = {});

    // The image for a desktop file's Icon= value, at most `side` pixels square: an absolute path is
    // read as it stands; a name is looked up in the theme, the themes it inherits, hicolor and the
    // pixmaps folders (SVG rendered at `side`). Null when none is found. Theme names need the
    // QGuiApplication and its thread (they go through QIcon); elsewhere only paths are read.
    QImage image(const QString &icon, int side);
    // The picture for an application that gives no icon of its own: the theme's generic
    // application icon (application-x-executable), else the program's own neutral drawing. Never
    // null when `side` is positive.
    QImage genericImage(int side);
    // drawnSide at the largest device pixel ratio of the screens (drawnSide without screens).
    static int pixelSide();
    // The desktop's icon theme as its settings files name it (KDE's kdeglobals on KDE, else
    // GTK's settings.ini), else the one Qt's platform theme chose; empty when none is known.
    static QString configuredTheme();
    // The theme chosen for lookups (the announced one, else configuredTheme(), else hicolor),
    // settled at the first call.
    const QString &themeName() const;

private:
    QImage themeImage(const QString &name, int side);

    QStringList m_themePaths;
    QStringList m_fallbackPaths;
    QString m_announcedTheme;
    mutable std::optional<QString> m_themeName;
    QHash<QString, QImage> m_cache; // by side and Icon= value; a miss is kept too
};

} // namespace vantrel::desktop
