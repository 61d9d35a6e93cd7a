// Running applications on the session bus: who owns a name, and asking one for a new window.
#include "platform/desktop/ApplicationBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace vantrel::desktop {

namespace {
// Resolves bus names to process ids and sends applications the Activate call. A single name is
// resolved by a blocking query. A bulk lookup fetches the name list, sends one pid query per
// wanted name, and lets the last reply deliver the combined result. Asynchronous replies arrive
// through whenAnswered and depend on the caller's context object staying alive.
const QString applicationInterface = QStringLiteral("org.freedesktop.Application");

QDBusMessage busCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

// Runs `finished` with the call's reply message once it came (or failed), on `context`'s thread.
void whenAnswered(const QDBusPendingCall &call, QObject *context, std::function<void(const QDBusMessage &)> finished)
{
    // The watcher is a child of context, so destroying context first drops the callback and
    // finished never runs.
    auto *watcher = new QDBusPendingCallWatcher(call, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, finished = std::move(finished)](QDBusPendingCallWatcher *) {
                         // Deletion is deferred because the watcher is emitting the signal being
                         // handled, and its reply is read on the next line.
                         watcher->deleteLater();
                         finished(watcher->reply());
                     });
}
} // namespace

ApplicationBus::ApplicationBus(QDBusConnection bus) : m_bus(std::move(bus))
{
}

std::optional<std::int32_t> ApplicationBus::owner(const QString &name) const
{
    if (!m_bus.isConnected() || name.isEmpty())
        return std::nullopt;
    // Blocks the calling thread until the bus replies; an error, such as a name without an owner,
    // gives none.
    const QDBusReply<uint> pid = m_bus.interface()->servicePid(name);
    if (!pid.isValid() || pid.value() == 0)
        return std::nullopt;
    return std::int32_t(pid.value());
}

void ApplicationBus::lookUpOwners(std::function<bool(const QString &)> wanted, QObject *context,
                                  std::function<void(const std::optional<Owners> &)> done) const
{
    if (!m_bus.isConnected()) {
        // Queued so that done runs only after this function has returned, as it does when replies
        // come from the bus.
        QMetaObject::invokeMethod(
            context, [done] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // The reply handlers run after this call returns, so they capture their own handle to the
    // connection instead of this object.
    QDBusConnection bus = m_bus;
    whenAnswered(
        bus.asyncCall(busCall(QStringLiteral("ListNames")), lookupTimeoutMs), context,
        [bus, wanted, context, done](const QDBusMessage &names) mutable {
            if (names.type() != QDBusMessage::ReplyMessage || names.arguments().isEmpty()) {
                done(std::nullopt);
                return;
            }
            struct Pending {
                Owners owners;
                int left = 0;
                bool failed = false;
            };
            auto pending = std::make_shared<Pending>();
            QStringList asked;
            // Unique connection names such as ":1.42" are skipped; only well-known names reach the
            // filter.
            for (const QString &name : names.arguments().constFirst().toStringList())
                if (!name.startsWith(QLatin1Char(':')) && wanted(name))
                    asked.append(name);
            // With no queries sent, no reply would ever bring the count to zero, so done has to be
            // called here.
            if (asked.isEmpty()) {
                done(Owners{});
                return;
            }
            // Holds the number of outstanding replies; each handler takes one off, whether its
            // query succeeded or failed.
            pending->left = int(asked.size());
            for (const QString &name : asked) {
                QDBusMessage call = busCall(QStringLiteral("GetConnectionUnixProcessID"));
                call << name;
                whenAnswered(
                    bus.asyncCall(call, lookupTimeoutMs), context, [pending, name, done](const QDBusMessage &reply) {
                        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                            const uint pid = reply.arguments().constFirst().toUInt();
                            // A pid outside this range leaves its name out of the result without
                            // failing the lookup.
                            if (pid > 0 && pid < 0x7fffffffu)
                                pending->owners.emplace(name, std::int32_t(pid));
                        } else if (reply.errorName() != QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")) {
                            // No answer in time: this lookup tells nothing.
                            pending->failed = true;
                        }
                        // The last reply reports: with three names, two pids and one timeout give
                        // none, not a partial map.
                        if (--pending->left == 0)
                            done(pending->failed ? std::nullopt : std::optional(pending->owners));
                    });
            }
        });
}

void ApplicationBus::activate(const QString &name, QObject *context,
                              std::function<void(const std::optional<QString> &error)> done) const
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(name, objectPath(name), applicationInterface, QStringLiteral("Activate"));
    // Activate takes one dictionary of platform data, sent empty here.
    call << QVariantMap();
    whenAnswered(m_bus.asyncCall(call), context, [done](const QDBusMessage &reply) {
        done(reply.type() == QDBusMessage::ErrorMessage ? std::optional(reply.errorMessage()) : std::nullopt);
    });
}

QString ApplicationBus::objectPath(const QString &name)
{
    // Derives the path from the name: "org.example.My-App" becomes "/org/example/My_App", since
    // object paths allow no hyphen.
    QString path = QLatin1Char('/') + name;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

} // namespace vantrel::desktop
