// The launcher's single-line search field: plain, and telling whether an input method is composing in it.
#pragma once

#include <QLineEdit>

namespace vantrel {

class SearchField final : public QLineEdit {
    Q_OBJECT

public:
    explicit SearchField(QWidget *parent = nullptr);

    // An input method has uncommitted text in the field; the launcher's keys then belong to it.
    bool isComposing() const { return m_composing; }
    // Sets the text unless it is already the text, so the cursor and a composition stay put.
    void setTextIfChanged(const QString &text);

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_composing = false;
};

} // namespace vantrel
