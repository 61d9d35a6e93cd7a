// One display in the display chooser: its number, its name, "This display", and the Return hint when highlighted.
#pragma once

#include "Vantrel/ui/SymbolPainter.h"

#include <QAbstractButton>

namespace vantrel {

// A button over its whole rectangle, painted with the selection highlight. The display's name is
// shown as plain text on at most two lines. It never takes the keyboard focus.
class DisplayChooserRow final : public QAbstractButton {
    Q_OBJECT

public:
    // `row` is the position in the list (0 the first), `local` whether the row is the display
    // showing this chooser.
    DisplayChooserRow(int row, const QString &name, bool local, QWidget *parent = nullptr);

    int row() const { return m_row; }
    const QString &name() const { return m_name; }
    bool isLocal() const { return m_local; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The number shown in front: "1" ... "9", "0" for the tenth row, then "11" on.
    QString numberText() const;
    // The name's lines as drawn at the current width.
    QStringList nameLines() const;

    // The accessible texts in the current language.
    void refreshLanguage();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Columns {
        QRect number, name, local, hint;
    };
    Columns columns(int width) const;
    QStringList nameLines(int width) const;

    int m_row;
    QString m_name;
    bool m_local;
    bool m_selected = false;
    QString m_localText;
    SymbolPainter m_returnHint;
};

} // namespace vantrel
