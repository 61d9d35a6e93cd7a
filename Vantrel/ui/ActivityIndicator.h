// A spinning progress indicator of no particular amount, animated only while it is on screen.
#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace vantrel {

class ActivityIndicator final : public QWidget {
    Q_OBJECT

public:
    // `side` points square.
    explicit ActivityIndicator(int side, QWidget *parent = nullptr);

    bool isAnimating() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_timer;
    int m_step = 0;
};

} // namespace vantrel
