// One copy per user and display: a later start asks the running copy to open the launcher.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

namespace vantrel {

// A local socket named after the application id, the user and the display. Only processes of the
// same user are answered (the socket's peer credentials are checked), and only the one request
// below is understood. A socket that refuses connections is the leftover of a copy that crashed:
// it is removed and taken over. Starts that meet take turns through a lock file beside the socket,
// so that one of them listens and the others ask it. Plain sockets: the check costs a few system
// calls at start. Main thread only.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        first,     // this copy listens; requests arrive as launcherRequested
        handedOff, // a running copy took the request; this one should end
    };

    // `$XDG_RUNTIME_DIR/<id>-<uid>-<display>.socket` when the runtime folder is set (it is the
    // user's own), else the bare name, placed in the temporary folder. Characters other than
    // letters, digits, ".", "_" and "-" in the id and display become "_".
    static QString serverName(const QString &applicationId, unsigned uid, const QString &display,
                              const QString &runtimeDir);

    explicit SingleInstance(QString serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Asks a running copy to open the launcher; when none answers, listens in its place. A copy
    // that cannot listen runs on as the first, alone.
    Outcome start();
    bool isListening() const;

    // Sent to the running copy; a copy that accepts it answers `acknowledgement`.
    static constexpr char request[] = "open-launcher\n";
    static constexpr char acknowledgement[] = "ok\n";

signals:
    // Another start of the program asked for the launcher.
    void launcherRequested();

private:
    enum class Answer { none, accepted };
    struct Listener;
    struct Client;

    Answer askRunningCopy() const;
    bool listen();
    void acceptClients();
    void readClient(int descriptor);
    void dropClient(int descriptor);

    const QString m_name;
    // The socket's path as the system takes it.
    const QByteArray m_path;
    std::unique_ptr<Listener> m_listener;
    std::map<int, std::unique_ptr<Client>> m_clients; // destroyed before the listener
};

} // namespace vantrel
