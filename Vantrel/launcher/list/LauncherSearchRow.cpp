// The launcher list's search row: a magnifying glass, the search field and, while there is a query, a clear button.
#include "Vantrel/launcher/list/LauncherSearchRow.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/list/SearchField.h"
#include "Vantrel/ui/SymbolButton.h"
#include "Vantrel/ui/SymbolView.h"

#include <QHBoxLayout>

namespace vantrel {

// Joins a search field and a clear button, and shows the button only while there is text. Typing
// goes out as edited(), and the owner's query comes in through setQuery(). A press on the clear
// button only emits cleared(): the field empties when the owner answers with an empty query.
LauncherSearchRow::LauncherSearchRow(QWidget *parent)
    : QWidget(parent),
      m_field(new SearchField),
      m_clear(new SymbolButton(QStringLiteral("xmark.circle.fill"), QSize(20, 20), 15, Tone::secondary))
{
    setObjectName(QStringLiteral("launcher.searchRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);
    layout->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), 16, Tone::secondary));
    layout->addWidget(m_field, 1);
    m_clear->setObjectName(QStringLiteral("launcher.clearSearchButton"));
    m_clear->hide();
    // Keeps the row's height when the button comes and goes.
    QSizePolicy keep = m_clear->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_clear->setSizePolicy(keep);
    layout->addWidget(m_clear);

    // textEdited, unlike textChanged, stays silent when the program sets the text, so setQuery()
    // cannot come back as edited(). For the same reason setQuery() has to update the clear button
    // itself.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        emit edited(text);
    });
    connect(m_clear, &QAbstractButton::clicked, this, &LauncherSearchRow::cleared);
    refreshLanguage();
}

void LauncherSearchRow::setQuery(const QString &query)
{
    m_field->setTextIfChanged(query);
    m_clear->setVisible(!query.isEmpty());
}

void LauncherSearchRow::setPlaceholder(const QString &text)
{
    if (m_field->placeholderText() != text)
        m_field->setPlaceholderText(text);
}

void LauncherSearchRow::refreshLanguage()
{
    m_clear->setAccessibleName(L10n::tr("Clear search"));
}

} // namespace vantrel
