// The launcher's single-line search field: plain, and telling whether an input method is composing in it.
#include "Vantrel/launcher/list/SearchField.h"

#include <QInputMethodEvent>

namespace vantrel {

SearchField::SearchField(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("launcher.searchField"));
    setFrame(false);
    // Plain: no box of its own; the row's background shows through.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
}

void SearchField::setTextIfChanged(const QString &text)
{
    if (text != this->text())
        setText(text);
}

void SearchField::inputMethodEvent(QInputMethodEvent *event)
{
    QLineEdit::inputMethodEvent(event);
    m_composing = !event->preeditString().isEmpty();
}

void SearchField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Qt commits or drops a composition when the field loses the keyboard.
    m_composing = false;
}

} // namespace vantrel
