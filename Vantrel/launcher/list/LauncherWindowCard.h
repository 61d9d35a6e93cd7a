// One window in the launcher's grid: a preview (or a placeholder) above the title, two lines at most.
#pragma once

#include "Vantrel/ui/SymbolPainter.h"

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace vantrel {

// A button: a click moves the window (the owner's `clicked` handler). Checked while it is the
// highlighted card, so assistive technology reads the highlight as a state.
class LauncherWindowCard final : public QAbstractButton {
    Q_OBJECT

public:
    struct Content {
        QUuid id;
        QString title; // already "Untitled window" when the window has none; another program's text
        std::optional<QImage> thumbnail;
        bool isMinimized = false;
        QString previewMessage;
        bool selected = false;
        QString accessibleLabel; // "Move ... to ..."
        bool operator==(const Content &) const = default;
    };

    static constexpr int padding = 9;
    static constexpr int previewHeight = 130;
    static constexpr int previewRadius = 5;
    static constexpr int spacing = 8;
    static constexpr int minimumTitleHeight = 32;

    explicit LauncherWindowCard(QWidget *parent = nullptr);

    void setContent(const Content &content);
    const Content &content() const { return m_content; }

    // Every card's height for the current font: two title lines, or 32 points when more.
    int cardHeight() const;
    // The title's lines as drawn at the current width.
    QStringList titleLines() const;
    // The placeholder's symbol; empty while a thumbnail is shown.
    QString placeholderSymbol() const;

    // Whether the title is drawn shorter than it is (its tool tip shows it whole).
    bool titleIsCut() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // A click moves the window; the highlight stays as the model has it.
    void nextCheckState() override {}

private:
    QFont titleFont() const;
    QRect previewRect() const;
    QRect titleRect() const;
    void paintPreview(QPainter &painter, const QRect &box);
    const QPixmap &scaledThumbnail(const QSize &box);

    Content m_content;
    QString m_displayTitle;
    mutable QStringList m_titleLines;
    mutable int m_titleLinesWidth = -1;
    SymbolPainter m_placeholder;
    qint64 m_thumbnailKey = 0;
    QSize m_thumbnailBox;
    qreal m_thumbnailRatio = 0;
    QPixmap m_thumbnail;
};

} // namespace vantrel
