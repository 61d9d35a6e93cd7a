// Application icons as the desktop shows them: the icon theme or a file, looked up once per name.
#include "platform/desktop/DesktopIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace vantrel::desktop {

namespace {

// An icon file is another program's data: a larger one is not read.
constexpr qint64 maxIconFileSize = 8 * 1024 * 1024;
// Pixel ratios beyond this are no screen's.
constexpr qreal maxPixelRatio = 8;

// A theme name or an icon name: one plain path component at most 255 characters long.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name.size() <= 255 && name != u"." && name != u".." && !name.contains(u'/')
           && std::none_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Icon= names no file, but files often end up named there: "app.png" is the icon "app".
QString themeIconName(QString icon)
{
    for (const QLatin1String extension :
         {QLatin1String(".png"), QLatin1String(".svg"), QLatin1String(".svgz"), QLatin1String(".xpm")}) {
        if (icon.endsWith(extension, Qt::CaseInsensitive)) {
            icon.chop(extension.size());
            break;
        }
    }
    return isPlainName(icon) ? icon : QString();
}

QImage readFile(const QString &path, int side)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxIconFileSize)
        return {};
    QImageReader reader(path);
    reader.setAllocationLimit(64);
    const QSize size = reader.size();
    const QByteArray format = reader.format();
    // A drawing is rendered at the size it is shown, not scaled from its nominal one.
    if ((format == "svg" || format == "svgz") && size.isValid())
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.width() > side || image.height() > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

bool onGuiThread()
{
    const auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return application && QThread::currentThread() == application->thread();
}

QString configHome()
{
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    return QDir::isAbsolutePath(home) ? home : QDir::homePath() + QLatin1String("/.config");
}

QString iniValue(const QString &path, const QString &key)
{
    if (!QFileInfo(path).isFile())
        return {};
    const QSettings settings(path, QSettings::IniFormat);
    const QString value = settings.value(key).toString().trimmed();
    return isPlainName(value) ? value : QString();
}

} // namespace

DesktopIcons::DesktopIcons(QStringList dataDirs, QString themeName)
    : m_announcedTheme(isPlainName(themeName) ? std::move(themeName) : QString())
{
    // WORKAROUND: Qt 6.4 takes an icon that several folders hold in the same size from the last
    // folder, where the desktop takes it from the first; so the folders go to Qt last first.
    // (Qt reads a theme's index.theme from the first folder that has one: the system's copy.)
    m_themePaths << QStringLiteral(":/icons"); // Qt's own, for themes compiled into a program
    for (auto dir = dataDirs.crbegin(); dir != dataDirs.crend(); ++dir)
        m_themePaths << QDir(*dir).filePath(QStringLiteral("icons"));
    m_themePaths << QDir::homePath() + QLatin1String("/.icons");
    for (const QString &dir : std::as_const(dataDirs))
        m_fallbackPaths << QDir(dir).filePath(QStringLiteral("pixmaps"));
}

const QString &DesktopIcons::themeName() const
{
    // Chosen at the first lookup: the settings files and Qt's icon loader are not needed before.
    if (!m_themeName) {
        m_themeName = m_announcedTheme.isEmpty() ? configuredTheme() : m_announcedTheme;
        if (m_themeName->isEmpty())
            m_themeName = QStringLiteral("hicolor");
    }
    return *m_themeName;
}

QString DesktopIcons::configuredTheme()
{
    const QString kde = iniValue(configHome() + QLatin1String("/kdeglobals"), QStringLiteral("Icons/Theme"));
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QLatin1String("KDE")) && !kde.isEmpty())
        return kde;
    QStringList configDirs{configHome()};
    const QStringList systemDirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts);
    configDirs << (systemDirs.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")} : systemDirs);
    for (const QString &dir : std::as_const(configDirs)) {
        if (!QDir::isAbsolutePath(dir))
            continue;
        for (const QLatin1String gtk :
             {QLatin1String("/gtk-3.0/settings.ini"), QLatin1String("/gtk-4.0/settings.ini")}) {
            const QString theme = iniValue(dir + gtk, QStringLiteral("Settings/gtk-icon-theme-name"));
            if (!theme.isEmpty())
                return theme;
        }
    }
    if (!kde.isEmpty())
        return kde;
    // Qt's platform theme guesses from the desktop's name (Adwaita on every GTK desktop). Its
    // choice shows while no theme is set in the program.
    if (!onGuiThread())
        return {};
    const QString set = QIcon::themeName();
    QIcon::setThemeName(QString());
    const QString qtTheme = QIcon::themeName();
    QIcon::setThemeName(set);
    return isPlainName(qtTheme) ? qtTheme : QString();
}

int DesktopIcons::pixelSide()
{
    qreal ratio = 1;
    if (onGuiThread())
        for (const QScreen *screen : QGuiApplication::screens())
            if (std::isfinite(screen->devicePixelRatio()))
                ratio = std::clamp(screen->devicePixelRatio(), ratio, maxPixelRatio);
    return int(std::ceil(drawnSide * ratio));
}

QImage DesktopIcons::image(const QString &icon, int side)
{
    if (icon.isEmpty() || side <= 0)
        return {};
    const QString key = QString::number(side) + u'\n' + icon;
    const auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return *it;
    QImage image;
    if (QDir::isAbsolutePath(icon))
        image = readFile(icon, side);
    else if (onGuiThread())
        image = themeImage(themeIconName(icon), side);
    else
        return {}; // not kept: the GUI thread may find it
    m_cache.insert(key, image);
    return image;
}

QImage DesktopIcons::genericImage(int side)
{
    if (side <= 0)
        return {};
    QImage picture = image(QStringLiteral("application-x-executable"), side);
    if (picture.isNull())
        picture = image(QStringLiteral(":/vantrel-desktop/application.svg"), side);
    if (picture.isNull()) {
        // Without the SVG image plugin: the drawing's frame, painted here.
        picture = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x6e, 0x6e, 0x6e), side / 20.0));
        painter.setBrush(QColor(0x8a, 0x8a, 0x8a, 90));
        painter.drawRoundedRect(QRectF(side * 0.1, side * 0.16, side * 0.8, side * 0.68), side / 8.0, side / 8.0);
    }
    return picture;
}

QImage DesktopIcons::themeImage(const QString &name, int side)
{
    if (name.isEmpty())
        return {};
    // Qt's icon theme settings are the process's; set ours before each lookup in case another
    // part of the program changed them.
    if (QIcon::themeSearchPaths() != m_themePaths)
        QIcon::setThemeSearchPaths(m_themePaths);
    if (QIcon::fallbackSearchPaths() != m_fallbackPaths)
        QIcon::setFallbackSearchPaths(m_fallbackPaths);
    if (QIcon::themeName() != themeName())
        QIcon::setThemeName(themeName());
    const QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        return {};
    return icon.pixmap(QSize(side, side), 1.0).toImage();
}

} // namespace vantrel::desktop
