// A test program that runs without a window and opens one when asked over D-Bus
// (org.freedesktop.Application.Activate), like a desktop application that can be reopened.
//
//   vantrel-x11reopenapp BUS-NAME [--on-request]
// prints "ready PID" once it owns the name and "opened 0xID" per window. With --on-request each
// Activate prints "activated" and the window opens only when a line "open" comes on standard input,
// so that a test sees what happens while the window is awaited.
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QSocketNotifier>
#include <QVariantMap>

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

class Application final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    Application(QString name, bool onRequest) : m_name(std::move(name)), m_onRequest(onRequest)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~Application() override { xcb_disconnect(m_connection); }

public slots:
    void Activate(const QVariantMap &)
    {
        if (m_onRequest) {
            std::printf("activated\n");
            std::fflush(stdout);
            return;
        }
        openWindow();
    }
    void Open(const QStringList &, const QVariantMap &) {}
    void ActivateAction(const QString &, const QVariantList &, const QVariantMap &) {}

public:
    void openWindow()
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

private:
    QString m_name;
    bool m_onRequest;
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
    const bool onRequest = argc > 2 && QByteArray(argv[2]) == "--on-request";
    Application object(name, onRequest);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &object, [&] {
        char line[64];
        const ssize_t length = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (length <= 0) {
            input.setEnabled(false);
            return;
        }
        line[length] = 0;
        if (std::strncmp(line, "open", 4) == 0)
            object.openWindow();
    });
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
