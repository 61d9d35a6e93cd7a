// The frame the software-update dialogs share: the logo beside their content, buttons at the bottom.
#include "Vantrel/shell/info/UpdateDialogFrame.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/ui/VantrelMark.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace vantrel {

QString UpdateDialogFrame::titleText()
{
    return L10n::tr("Vantrel — Software update");
}

UpdateDialogFrame::UpdateDialogFrame(int width, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(titleText());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);
    row->setSizeConstraint(QLayout::SetFixedSize);
    row->addWidget(new VantrelMark(48), 0, Qt::AlignTop);

    // The content's width is fixed: wrapping labels take what is offered and grow downwards.
    auto *body = new QWidget;
    body->setFixedWidth(width);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_content = new QVBoxLayout;
    m_content->setSpacing(8);
    column->addLayout(m_content);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(8);
    m_buttons->addStretch(1);
    column->addLayout(m_buttons);
    row->addWidget(body);
}

void UpdateDialogFrame::bringForward()
{
    layout()->activate();
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    if (!isVisible()) {
        show(); // the window manager gives a newly mapped window the keyboard
        return;
    }
    raise();
    activateWindow();
}

} // namespace vantrel
