// The sheet of the Version information window that shows the open-source licence notices.
#include "Vantrel/shell/info/NoticesSheet.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/ui/InfoLabel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

NoticesSheet::NoticesSheet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("about.notices"));
    setWindowModality(Qt::WindowModal);
    // `width` and `height` are the class constants 580 and 440, which hide QWidget's functions of
    // the same names. The margins of 20 leave 540 across for the text.
    setFixedSize(width, height);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    m_heading = new InfoLabel(TextRole::headline, Tone::primary, false);
    column->addWidget(m_heading);

    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("about.noticesText"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A scroll bar that is always there keeps the wrapping width the same for short and long
    // notices.
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Takes the family from the system's fixed-width font but the size from the caption style, so
    // the notices match the other small text.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(TextStyle::font(TextRole::caption, font()).pointSizeF());
    m_text->setFont(mono);
    column->addWidget(m_text, 1);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_close = new QPushButton;
    m_close->setObjectName(QStringLiteral("about.noticesClose"));
    // Esc rejects the dialog, which is the same as "Close".
    m_close->setAutoDefault(false);
    // reject() hides the dialog without deleting it, which lets AboutView open the same sheet
    // again.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(m_close);
    column->addLayout(row);
}

void NoticesSheet::setNotices(const QString &text)
{
    refreshLanguage();
    m_text->setPlainText(text);
}

void NoticesSheet::refreshLanguage()
{
    // One string serves as both window title and heading, so the two cannot differ.
    const QString heading = L10n::tr("Open-source licenses");
    setWindowTitle(heading);
    m_heading->setText(heading);
    m_close->setText(L10n::tr("Close"));
}

QString NoticesSheet::notices() const
{
    // Read back from the text field, as no other copy is kept; empty until setNotices() has run.
    return m_text->toPlainText();
}

} // namespace vantrel
