// A test program that runs without a window and opens one when asked over D-Bus
// (org.freedesktop.Application.Activate), like a desktop application that can be reopened.
//
//   vantrel-x11reopenapp BUS-NAME   prints "ready PID" once it owns the name, "opened 0xID" per window
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QVariantMap>

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

class Application final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit Application(QString name) : m_name(std::move(name))
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~Application() override { xcb_disconnect(m_connection); }

public slots:
    void Activate(const QVariantMap &)
    {
        const xcb_window_t w = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, w, m_screen->root, 200, 200, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
        const QByteArray title = m_name.toUtf8() + " window";
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::uint32_t(title.size()), title.constData());
        const char wmClass[] = "reopen\0ReopenTest\0";
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass - 1, wmClass);
        xcb_map_window(m_connection, w);
        xcb_flush(m_connection);
        std::printf("opened 0x%x\n", w);
        std::fflush(stdout);
    }
    void Open(const QStringList &, const QVariantMap &) {}
    void ActivateAction(const QString &, const QVariantList &, const QVariantMap &) {}

private:
    QString m_name;
    xcb_connection_t *m_connection = nullptr;
    xcb_screen_t *m_screen = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString name = QString::fromLocal8Bit(argv[1]);
    Application object(name);
    QString path = QLatin1Char('/') + name;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(path, &object, QDBusConnection::ExportAllSlots) || !bus.registerService(name)) {
        std::fprintf(stderr, "cannot own %s on the session bus\n", argv[1]);
        return 1;
    }
    std::printf("ready %d\n", int(::getpid()));
    std::fflush(stdout);
    return app.exec();
}

#include "X11ReopenApp.moc"
