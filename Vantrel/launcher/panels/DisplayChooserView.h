// The display chooser's content on one display: header, title, instructions, the displays, the error and the footer.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;
class QScrollArea;

namespace vantrel {

class DisplayChooserRow;
class DisplayChooser;
class SymbolButton;

// One per chooser panel, all over the same model; `localDisplayID` marks the row of the display
// this view is on. Follows the model's highlight (scrolling to it) and error. Clicking a row
// highlights and chooses it; the close button cancels. Display names are plain text.
class DisplayChooserView final : public QWidget {
    Q_OBJECT

public:
    DisplayChooserView(DisplayChooser &model, std::uint32_t localDisplayID, QWidget *parent = nullptr);

    std::uint32_t localDisplayID() const { return m_localDisplayID; }
    const std::vector<DisplayChooserRow *> &rows() const { return m_rows; }
    // The error line under the list; hidden while the model has no error.
    QWidget &errorLine() const { return *m_errorLine; }
    QLabel &errorLabel() const { return *m_errorLabel; }
    SymbolButton &closeButton() const { return *m_close; }
    QScrollArea &list() const { return *m_list; }

    // Every text in the current language.
    void refreshLanguage();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showIndex(int index);
    void showError();

    QPointer<DisplayChooser> m_model;
    std::uint32_t m_localDisplayID;
    SymbolButton *m_close;
    QLabel *m_name;
    QLabel *m_title;
    QLabel *m_instructions;
    QScrollArea *m_list;
    std::vector<DisplayChooserRow *> m_rows;
    QWidget *m_errorLine;
    QLabel *m_errorLabel;
    QLabel *m_footer;
};

} // namespace vantrel
