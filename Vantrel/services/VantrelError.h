// The application's single error kind: one user-visible, already localized message.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace vantrel {

class VantrelError final : public std::exception {
public:
    explicit VantrelError(QString message);

    // Shown to the user as it stands.
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace vantrel
