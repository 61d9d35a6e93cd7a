// The sheet of the Version information window that shows the open-source licence notices.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace vantrel {

class InfoLabel;

// Modal to its window; Esc or "Close" dismisses it. Its text can be selected and copied.
class NoticesSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int width = 580;
    static constexpr int height = 440;

    explicit NoticesSheet(QWidget *parent = nullptr);

    // Sets the notices, shown from the top, and the texts of the current language.
    void setNotices(const QString &text);
    // Sets the sheet's own texts in the current language again; the notices stay where they are.
    void refreshLanguage();
    QString notices() const;

private:
    InfoLabel *m_heading;
    QPlainTextEdit *m_text;
    QPushButton *m_close;
};

} // namespace vantrel
