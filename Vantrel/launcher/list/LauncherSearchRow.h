// The launcher list's search row: a magnifying glass, the search field and, while there is a query, a clear button.
#pragma once

#include <QString>
#include <QWidget>

namespace vantrel {

class SearchField;
class SymbolButton;

class LauncherSearchRow final : public QWidget {
    Q_OBJECT

public:
    explicit LauncherSearchRow(QWidget *parent = nullptr);

    // Shows the query; the clear button is there only while it is not empty. An unchanged text
    // leaves the field alone (cursor, selection, composition).
    void setQuery(const QString &query);
    void setPlaceholder(const QString &text);
    // The clear button's label in the current language.
    void refreshLanguage();

    SearchField &field() const { return *m_field; }
    SymbolButton &clearButton() const { return *m_clear; }

signals:
    // The user changed the text (typing, pasting, deleting); not emitted for setQuery().
    void edited(const QString &text);
    // The clear button was pressed.
    void cleared();

private:
    SearchField *m_field;
    SymbolButton *m_clear;
};

} // namespace vantrel
