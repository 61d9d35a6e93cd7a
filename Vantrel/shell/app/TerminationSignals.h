// Ctrl+C and SIGTERM as a Qt signal on the main loop, so the program ends as its Quit item does.
#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace vantrel {

// Installs handlers for SIGINT, SIGTERM and SIGHUP that only write to a pipe; the main loop reads
// it and sends received(). One per process; the handlers go back to the defaults with the object.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readPipe();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace vantrel
