// The frame the software-update dialogs share: the logo beside their content, buttons at the bottom.
#pragma once

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QVBoxLayout;

namespace vantrel {

// A dialog titled "Vantrel — Software update": the logo on the left, the content and a right-aligned
// row of buttons on the right. Its size follows the content; the user does not resize it.
class UpdateDialogFrame : public QDialog {
    Q_OBJECT

public:
    static QString titleText();

    // Centres the dialog on the monitor the pointer is on and shows it in front, with the keyboard.
    void bringForward();

protected:
    explicit UpdateDialogFrame(int width, QWidget *parent = nullptr);

    QVBoxLayout *content() const { return m_content; }
    QHBoxLayout *buttons() const { return m_buttons; }

private:
    QVBoxLayout *m_content;
    QHBoxLayout *m_buttons;
};

} // namespace vantrel
