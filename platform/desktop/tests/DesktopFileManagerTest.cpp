/*
 * Checks how a file is shown in the desktop's file manager, with a fake one answering on a D-Bus
 * daemon of the test's own. The fixture holds two connections, one for the calling side and one on
 * which the fake serves. operations() keeps the real D-Bus request but records its answer, and
 * replaces the opening of folders with a list. Answers arrive through the event loop, so a test
 * calls reveal(), turns the loop until m_answer is set and only then compares what was shown or
 * opened.
 */
#include "platform/desktop/DesktopFileManager.h"
#include "platform/desktop/tests/FakeFileManager.h"
#include "platform/desktop/tests/PrivateSessionBus.h"

#include "tests/support/QtApplication.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class DesktopFileManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp() keeps the test body from running, so the tests can rely on
        // the folder, the bus and the service.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_FALSE(m_bus.address().isEmpty()) << "dbus-daemon did not start";
        m_client = m_bus.connect();
        m_manager = m_bus.connect();
        ASSERT_TRUE(m_client.isConnected() && m_manager.isConnected());
        ASSERT_TRUE(m_fileManager.serveOn(m_manager));
    }

    // The file manager on the private bus; records whether it accepted and whether the folder opened.
    DesktopFileManager::Operations operations()
    {
        DesktopFileManager::Operations operations = DesktopFileManager::system(m_client);
        // The capture copies the real showItems before the member is overwritten; calling
        // operations.showItems from inside would reach for a local that is gone by then.
        operations.showItems = [this, showItems = operations.showItems](const QStringList &uris,
                                                                        std::function<void(bool)> done) {
            showItems(uris, [this, done = std::move(done)](bool accepted) {
                // The answer is stored and passed on within one callback, so when a waiting test
                // sees m_answer, done() has already run.
                m_answer = accepted;
                done(accepted);
            });
        };
        operations.openFolder = [this](const QUrl &folder) {
            m_openedFolders.push_back(folder);
            return true;
        };
        return operations;
    }

    // The file stays empty; it only has to exist, because reveal() refuses a missing path.
    QString makeFile(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QCoreApplication &m_app = qtApplication(); // before the bus, whose daemon it watches
    QTemporaryDir m_dir;
    PrivateSessionBus m_bus;
    // QDBusConnection has no default constructor, so both start as unconnected placeholders until
    // SetUp() assigns them.
    QDBusConnection m_client{QString()};
    QDBusConnection m_manager{QString()};
    FakeFileManager m_fileManager;
    std::optional<bool> m_answer;
    std::vector<QUrl> m_openedFolders;
};

} // namespace

TEST_F(DesktopFileManagerTest, TheFileManagerShowsTheFileSelected)
{
    // The space and the ü both need percent-encoding in a URI, so an unencoded path could not
    // equal the expected text.
    const QString path = makeFile(QString::fromUtf8("Vantrel build ü.bin"));
    ASSERT_TRUE(DesktopFileManager::reveal(path, operations()));
    ASSERT_TRUE(turnEventLoopUntil([&] { return m_answer.has_value(); }));

    EXPECT_EQ(m_answer, true);
    ASSERT_EQ(m_fileManager.shown.size(), 1u);
    const QStringList expected{
        QUrl::fromLocalFile(QDir(m_dir.path()).absoluteFilePath("Vantrel build ü.bin")).toString(QUrl::FullyEncoded)};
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
    ASSERT_TRUE(turnEventLoopUntil([&] { return m_answer.has_value(); }));
    EXPECT_EQ(m_answer, false);
    EXPECT_EQ(m_fileManager.shown.size(), 1u);
    EXPECT_EQ(m_openedFolders, std::vector<QUrl>{folder});

    // Without this reset the next wait would end at once on the answer of the refused request.
    m_answer.reset();
    m_openedFolders.clear();
    // Only the service name goes away; the connection itself stays open, so the request now fails
    // for want of an owner.
    ASSERT_TRUE(m_manager.unregisterService(QString(DesktopFileManager::service)));
    ASSERT_TRUE(DesktopFileManager::reveal(path, operations()));
    ASSERT_TRUE(turnEventLoopUntil([&] { return m_answer.has_value(); }));
    EXPECT_EQ(m_answer, false);
    EXPECT_EQ(m_openedFolders, std::vector<QUrl>{folder});

    // Without any bus connection the folder opens at once.
    m_openedFolders.clear();
    DesktopFileManager::Operations unconnected = operations();
    // This showItems bypasses the recording wrapper and m_answer is not updated, so the folder is
    // checked straight after reveal() without turning the loop.
    unconnected.showItems = DesktopFileManager::system(QDBusConnection("never-connected")).showItems;
    ASSERT_TRUE(DesktopFileManager::reveal(path, unconnected));
    EXPECT_EQ(m_openedFolders, std::vector<QUrl>{folder});
}

TEST_F(DesktopFileManagerTest, AMissingFileIsNotRevealed)
{
    // An empty path, a missing file in an existing folder, and a file whose folder is missing too.
    for (const QString &path : {QString(), m_dir.filePath("gone"), QString("/nonexistent/vantrel")}) {
        EXPECT_FALSE(DesktopFileManager::reveal(path, operations())) << path.toStdString();
    }
    // Lets pending events run first, so that a request or fallback queued by mistake can show up
    // in the checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_fileManager.shown.empty());
    EXPECT_TRUE(m_openedFolders.empty());
    EXPECT_FALSE(m_answer.has_value());
}
