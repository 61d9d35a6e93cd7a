#include "DesktopFileManager.h"

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace vantrel;

namespace {

int argc = 1;
char arg0[] = "DesktopFileManagerTest";
char *argv[] = {arg0, nullptr};

class QtApplication final : public testing::Environment {
public:
    void SetUp() override { m_app = new QCoreApplication(argc, argv); }
    void TearDown() override { delete m_app; }

private:
    QCoreApplication *m_app = nullptr;
};
[[maybe_unused]] testing::Environment *const qtApplication = testing::AddGlobalTestEnvironment(new QtApplication);

// Turns the event loop until `done`; the guard only ends a test that would otherwise hang.
void spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// A file manager on the private bus: records ShowItems calls, answers or refuses them.
class FakeFileManager final : public QDBusVirtualObject {
public:
    bool refuses = false;
    std::vector<QStringList> shown;
    std::vector<QString> startupIDs;

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != DesktopFileManager::service || message.member() != "ShowItems")
            return false;
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() == 2) {
            shown.push_back(arguments[0].toStringList());
            startupIDs.push_back(arguments[1].toString());
        }
        connection.send(refuses ? message.createErrorReply(QDBusError::AccessDenied, "refused")
                                : message.createReply());
        return true;
    }
};

class DesktopFileManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_daemon.setProgram("dbus-daemon");
        m_daemon.setArguments({"--session", "--nofork", "--nopidfile", "--print-address=1"});
        m_daemon.start();
        ASSERT_TRUE(m_daemon.waitForStarted(10'000)) << "dbus-daemon did not start";
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10'000)) {
        }
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty()) << "dbus-daemon printed no address";

        static int connections = 0;
        const QString suffix = QString::number(++connections);
        m_clientName = "client" + suffix;
        m_managerName = "manager" + suffix;
        QDBusConnection client = QDBusConnection::connectToBus(address, m_clientName);
        QDBusConnection manager = QDBusConnection::connectToBus(address, m_managerName);
        ASSERT_TRUE(client.isConnected() && manager.isConnected());
        ASSERT_TRUE(manager.registerVirtualObject(QString(DesktopFileManager::objectPath), &m_fileManager));
        ASSERT_TRUE(manager.registerService(QString(DesktopFileManager::service)));
    }

    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(m_clientName);
        QDBusConnection::disconnectFromBus(m_managerName);
        m_daemon.terminate();
        m_daemon.waitForFinished(10'000);
    }

    QDBusConnection client() const { return QDBusConnection(m_clientName); }
    QDBusConnection manager() const { return QDBusConnection(m_managerName); }

    // Operations over the private bus that record whether the folder was opened.
    DesktopFileManager::Operations operations()
    {
        return {
            [this](const QStringList &uris, std::function<void(bool)> done) {
                DesktopFileManager::showItems(client(), uris, [this, done = std::move(done)](bool accepted) {
                    m_answer = accepted;
                    done(accepted);
                });
            },
            [this](const QUrl &folder) {
                m_openedFolders.push_back(folder);
                return true;
            },
        };
    }

    QString makeFile(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_clientName;
    QString m_managerName;
    FakeFileManager m_fileManager;
    std::optional<bool> m_answer;
    std::vector<QUrl> m_openedFolders;
};

} // namespace

TEST_F(DesktopFileManagerTest, TheFileManagerShowsTheFileSelected)
{
    const QString path = makeFile(QString::fromUtf8("Vantrel build ü.bin"));
    ASSERT_TRUE(DesktopFileManager::reveal(path, operations()));
    spinUntil([&] { return m_answer.has_value(); });

    EXPECT_EQ(m_answer, true);
    ASSERT_EQ(m_fileManager.shown.size(), 1u);
    const QStringList expected{QUrl::fromLocalFile(QDir(m_dir.path()).absoluteFilePath("Vantrel build ü.bin"))
                                   .toString(QUrl::FullyEncoded)};
    EXPECT_EQ(m_fileManager.shown[0], expected);
    EXPECT_TRUE(m_fileManager.shown[0][0].startsWith("file:///"));
    EXPECT_TRUE(m_fileManager.shown[0][0].contains("%20")); // sent encoded, as a URI
    EXPECT_EQ(m_fileManager.startupIDs[0], "");
    EXPECT_TRUE(m_openedFolders.empty());
}

// No file manager on the bus, or one that refuses: the folder opens instead.
TEST_F(DesktopFileManagerTest, FallsBackToTheFolderWhenNoFileManagerAccepts)
{
    const QString path = makeFile("vantrel");
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());

    m_fileManager.refuses = true;
    ASSERT_TRUE(DesktopFileManager::reveal(path, operations()));
    spinUntil([&] { return m_answer.has_value(); });
    EXPECT_EQ(m_answer, false);
    EXPECT_EQ(m_fileManager.shown.size(), 1u);
    EXPECT_EQ(m_openedFolders, std::vector<QUrl>{folder});

    m_answer.reset();
    m_openedFolders.clear();
    ASSERT_TRUE(manager().unregisterService(QString(DesktopFileManager::service)));
    ASSERT_TRUE(DesktopFileManager::reveal(path, operations()));
    spinUntil([&] { return m_answer.has_value(); });
    EXPECT_EQ(m_answer, false);
    EXPECT_EQ(m_openedFolders, std::vector<QUrl>{folder});

    // Without any bus connection the folder opens at once.
    m_openedFolders.clear();
    DesktopFileManager::Operations unconnected = operations();
    unconnected.showItems = [](const QStringList &uris, std::function<void(bool)> done) {
        DesktopFileManager::showItems(QDBusConnection("never-connected"), uris, std::move(done));
    };
    ASSERT_TRUE(DesktopFileManager::reveal(path, unconnected));
    EXPECT_EQ(m_openedFolders, std::vector<QUrl>{folder});
}

TEST_F(DesktopFileManagerTest, AMissingFileIsNotRevealed)
{
    for (const QString &path : {QString(), m_dir.filePath("gone"), QString("/nonexistent/vantrel")}) {
        EXPECT_FALSE(DesktopFileManager::reveal(path, operations())) << path.toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_fileManager.shown.empty());
    EXPECT_TRUE(m_openedFolders.empty());
    EXPECT_FALSE(m_answer.has_value());
}
