// What the launcher list shows instead of the applications while window control is not allowed.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace vantrel {

class LauncherPermissionNotice final : public QWidget {
    Q_OBJECT

public:
    explicit LauncherPermissionNotice(QWidget *parent = nullptr);

    std::function<void()> openSettings; // "Open permission settings"
    std::function<void()> checkAgain;   // "Check permission again"

    void refreshLanguage();

    QLabel &heading() const { return *m_heading; }
    QLabel &explanation() const { return *m_explanation; }
    QPushButton &openSettingsButton() const { return *m_open; }
    QPushButton &checkAgainButton() const { return *m_check; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    QLabel *m_heading;
    QLabel *m_explanation;
    QPushButton *m_open;
    QPushButton *m_check;
};

} // namespace vantrel
