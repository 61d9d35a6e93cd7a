// One line of plain text that ends in an ellipsis when it does not fit; for names and titles of other programs.
#pragma once

#include "Vantrel/ui/TextStyle.h"

#include <QString>
#include <QWidget>

namespace vantrel {

// Markup is never interpreted and line breaks become spaces. Asks for the text's width and
// shrinks to nothing in a tight layout.
class ElidedLabel final : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(Tone tone = Tone::primary, QWidget *parent = nullptr);

    // The text as given; what is drawn is its first DisplayText::displayedLength characters.
    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // What a paint at the current width shows.
    QString displayedText() const;
    void setTone(Tone tone);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    QString m_shown;
    Tone m_tone;
    mutable int m_textWidth = -1;
};

} // namespace vantrel
