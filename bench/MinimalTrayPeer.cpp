// The idle benchmark's peer: the least a Qt tray program does (an icon with a one-item menu).
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    QPixmap image(22, 22);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(4, 4, 14, 14, Qt::darkGray);
    QMenu menu;
    QObject::connect(menu.addAction(QStringLiteral("Quit")), &QAction::triggered, &application, &QApplication::quit);
    QSystemTrayIcon icon{QIcon(image)};
    icon.setToolTip(QStringLiteral("Tray peer"));
    icon.setContextMenu(&menu);
    icon.show();
    return application.exec();
}
