// What the launcher list shows instead of the applications while window control is not allowed.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace vantrel {

class LauncherPermissionNotice final : public QWidget {
    Q_OBJECT

public:
    explicit LauncherPermissionNotice(QWidget *parent = nullptr);

    void refreshLanguage();

    QLabel &heading() const { return *m_heading; }
    QLabel &explanation() const { return *m_explanation; }
    QPushButton &openSettingsButton() const { return *m_open; }
    QPushButton &checkAgainButton() const { return *m_check; }

signals:
    void openSettingsClicked(); // "Open permission settings"
    void checkAgainClicked();   // "Check permission again"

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
