// One copy per user and display: a later start asks the running copy to open the launcher.
#include "Vantrel/shell/app/SingleInstance.h"

#include "core/AsciiText.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantrel {

namespace {

constexpr int connectTimeoutMs = 2000;
// The running copy answers from its event loop, which may be busy moving a window for a moment.
constexpr int answerTimeoutMs = 5000;
// How long a start waits for another start that is setting up its socket.
constexpr auto lockPatience = std::chrono::milliseconds(connectTimeoutMs);

QString safePart(QString text)
{
    for (QChar &c : text) {
        if (!AsciiText::isLetterOrDigit(c) && c != u'.' && c != u'_' && c != u'-')
            c = u'_';
    }
    return text;
}

// A descriptor closed when it goes.
class Descriptor final {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

std::optional<sockaddr_un> socketAddress(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

bool peerIsThisUser(int descriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

// Until `deadline`, whether `descriptor` can be read.
bool waitReadable(int descriptor, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd watched{descriptor, POLLIN, 0};
        const int ready = ::poll(&watched, 1, int(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// The lock beside the socket, held while a start asks and sets up its socket, so that two starts
// at the same moment do not both find nobody and both listen. Not this user's file, or not
// taken in time: the start goes on without it, as it would without the lock.
class StartLock final {
public:
    explicit StartLock(const QByteArray &path)
        : m_file(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR))
    {
        struct stat status {};
        if (m_file.get() < 0 || ::fstat(m_file.get(), &status) != 0 || status.st_uid != getuid())
            return;
        const auto deadline = std::chrono::steady_clock::now() + lockPatience;
        while (::flock(m_file.get(), LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Closing the file releases the lock.

private:
    Descriptor m_file;
};

} // namespace

// The listening socket, its notifier and its file: the file goes with the socket.
struct SingleInstance::Listener {
    Listener(int descriptor, QByteArray socketPath)
        : socket(descriptor), notifier(descriptor, QSocketNotifier::Read), path(std::move(socketPath))
    {
    }
    ~Listener()
    {
        notifier.setEnabled(false);
        ::unlink(path.constData());
    }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    Descriptor socket;
    QSocketNotifier notifier;
    QByteArray path;
};

struct SingleInstance::Client {
    explicit Client(int descriptor, QObject *owner)
        : socket(descriptor), notifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, owner))
    {
    }
    ~Client() { delete notifier; }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    Descriptor socket;
    QSocketNotifier *notifier;
    QByteArray received;
};

QString SingleInstance::serverName(const QString &applicationId, unsigned uid, const QString &display,
                                   const QString &runtimeDir)
{
    const QString name = safePart(applicationId) + '-' + QString::number(uid) + '-' + safePart(display);
    if (!runtimeDir.isEmpty() && QDir(runtimeDir).exists())
        return QDir(runtimeDir).filePath(name + QStringLiteral(".socket"));
    return name;
}

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent),
      m_name(std::move(serverName)),
      m_path(QFile::encodeName(QDir::isAbsolutePath(m_name) ? m_name : QDir(QDir::tempPath()).filePath(m_name)))
{
}

// The clients go before the listener (members in reverse order).
SingleInstance::~SingleInstance() = default;

bool SingleInstance::isListening() const
{
    return m_listener != nullptr;
}

SingleInstance::Outcome SingleInstance::start()
{
    if (askRunningCopy() == Answer::accepted)
        return Outcome::handedOff;
    const StartLock lock(m_path + ".lock");
    // Another copy may have set up its socket since the first question.
    if (askRunningCopy() == Answer::accepted)
        return Outcome::handedOff;
    if (listen())
        return Outcome::first;
    // Nobody answers on the name: a crashed copy's socket file.
    ::unlink(m_path.constData());
    listen();
    return Outcome::first;
}

SingleInstance::Answer SingleInstance::askRunningCopy() const
{
    const auto address = socketAddress(m_path);
    if (!address)
        return Answer::none;
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return Answer::none;
    const timeval patience{connectTimeoutMs / 1000, (connectTimeoutMs % 1000) * 1000};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    int connected;
    do
        connected = ::connect(socket.get(), reinterpret_cast<const sockaddr *>(&*address), sizeof *address);
    while (connected != 0 && errno == EINTR);
    // Another user's socket under this name is nobody to hand over to.
    if (connected != 0 || !peerIsThisUser(socket.get()))
        return Answer::none;
    const size_t length = sizeof request - 1;
    if (::send(socket.get(), request, length, MSG_NOSIGNAL) != ssize_t(length))
        return Answer::none;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerTimeoutMs);
    char answer[sizeof acknowledgement];
    size_t received = 0;
    while (received < sizeof answer - 1 && waitReadable(socket.get(), deadline)) {
        const ssize_t count = ::recv(socket.get(), answer + received, sizeof answer - 1 - received, 0);
        if (count <= 0 && !(count < 0 && errno == EINTR))
            break;
        received += size_t(std::max<ssize_t>(count, 0));
    }
    // A copy that took the connection is running, even when its answer is late: starting a
    // second one beside it would grab the same keys twice.
    return Answer::accepted;
}

bool SingleInstance::listen()
{
    const auto address = socketAddress(m_path);
    if (!address)
        return false;
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0 || ::bind(socket.get(), reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0)
        return false;
    // Only this user may connect (its peers are checked as well).
    if (::chmod(m_path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket.get(), 16) != 0) {
        ::unlink(m_path.constData());
        return false;
    }
    m_listener = std::make_unique<Listener>(socket.release(), m_path);
    connect(&m_listener->notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptClients);
    return true;
}

void SingleInstance::acceptClients()
{
    for (;;) {
        Descriptor socket(::accept4(m_listener->socket.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (socket.get() < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (!peerIsThisUser(socket.get()))
            continue;
        const int descriptor = socket.release();
        auto client = std::make_unique<Client>(descriptor, this);
        connect(client->notifier, &QSocketNotifier::activated, this, [this, descriptor] { readClient(descriptor); });
        m_clients[descriptor] = std::move(client);
    }
}

void SingleInstance::readClient(int descriptor)
{
    const auto found = m_clients.find(descriptor);
    if (found == m_clients.end())
        return;
    Client &client = *found->second;
    char chunk[64];
    const ssize_t count = ::recv(descriptor, chunk, sizeof chunk, 0);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (count <= 0) {
        dropClient(descriptor);
        return;
    }
    client.received.append(chunk, count);
    const qsizetype end = client.received.indexOf('\n');
    // A request is one short line; anything longer is not one.
    if (end < 0) {
        if (client.received.size() >= qsizetype(sizeof request))
            dropClient(descriptor);
        return;
    }
    const bool understood = client.received.left(end + 1) == request;
    if (understood)
        ::send(descriptor, acknowledgement, sizeof acknowledgement - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    dropClient(descriptor);
    if (understood)
        emit launcherRequested();
}

void SingleInstance::dropClient(int descriptor)
{
    const auto found = m_clients.find(descriptor);
    if (found == m_clients.end())
        return;
    // Its notifier may be the one calling: it goes once the loop returns.
    found->second->notifier->setEnabled(false);
    std::exchange(found->second->notifier, nullptr)->deleteLater();
    m_clients.erase(found);
}

} // namespace vantrel
