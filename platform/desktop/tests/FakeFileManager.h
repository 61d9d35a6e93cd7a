// A file manager on a test bus: records org.freedesktop.FileManager1.ShowItems calls and answers them.
#pragma once

#include "platform/desktop/DesktopFileManager.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <vector>

namespace vantrel::test {

class FakeFileManager final : public QDBusVirtualObject {
public:
    // Answers with an error instead of accepting.
    bool refuses = false;
    std::vector<QStringList> shown;
    std::vector<QString> startupIDs;

    // Registers the object and claims the service name; false when the bus refused either.
    bool serveOn(QDBusConnection bus)
    {
        return bus.registerVirtualObject(QString(DesktopFileManager::objectPath), this)
               && bus.registerService(QString(DesktopFileManager::service));
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != DesktopFileManager::service || message.member() != QLatin1String("ShowItems"))
            return false;
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() == 2) {
            shown.push_back(arguments[0].toStringList());
            startupIDs.push_back(arguments[1].toString());
        }
        connection.send(refuses ? message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("refused"))
                                : message.createReply());
        return true;
    }
};

} // namespace vantrel::test
