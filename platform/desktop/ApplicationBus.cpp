// Running applications on the session bus: who owns a name, and asking one for a new window.
#include "platform/desktop/ApplicationBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QVariantMap>

namespace vantrel::desktop {

namespace {
const QString applicationInterface = QStringLiteral("org.freedesktop.Application");
} // namespace

ApplicationBus::ApplicationBus(QDBusConnection bus) : m_bus(std::move(bus))
{
}

std::optional<std::int32_t> ApplicationBus::owner(const QString &name) const
{
    if (!m_bus.isConnected() || name.isEmpty())
        return std::nullopt;
    const QDBusReply<uint> pid = m_bus.interface()->servicePid(name);
    if (!pid.isValid() || pid.value() == 0)
        return std::nullopt;
    return std::int32_t(pid.value());
}

QStringList ApplicationBus::names() const
{
    if (!m_bus.isConnected())
        return {};
    const QDBusReply<QStringList> names = m_bus.interface()->registeredServiceNames();
    if (!names.isValid())
        return {};
    QStringList wellKnown;
    for (const QString &name : names.value()) {
        if (!name.startsWith(QLatin1Char(':')))
            wellKnown.append(name);
    }
    return wellKnown;
}

void ApplicationBus::activate(const QString &name, QObject *context,
                              std::function<void(const std::optional<QString> &error)> done) const
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(name, objectPath(name), applicationInterface, QStringLiteral("Activate"));
    call << QVariantMap();
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done](QDBusPendingCallWatcher *) {
        watcher->deleteLater();
        done(watcher->isError() ? std::optional(watcher->error().message()) : std::nullopt);
    });
}

QString ApplicationBus::objectPath(const QString &name)
{
    QString path = QLatin1Char('/') + name;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

} // namespace vantrel::desktop
