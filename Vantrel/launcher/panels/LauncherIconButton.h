// The 64 x 64 button filling a display's launcher icon: a click opens the list, a drag moves the icon.
#pragma once

#include "core/Geometry.h"
#include "Vantrel/launcher/panels/PanelPress.h"
#include "Vantrel/ui/SymbolImage.h"

#include <QAbstractButton>

#include <optional>

namespace vantrel {

// It decides nothing itself: the owner's receivers open the list, place the panel and save where it went.
// The button must sit in a LauncherPanel; pressed elsewhere it does nothing.
class LauncherIconButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 64;
    static constexpr double logoSize = 40;
    static constexpr double logoDownwardOffset = 2;

    // `screenName` is the display's name, shown as plain text in the button's texts.
    explicit LauncherIconButton(const QString &screenName, QWidget *parent = nullptr);

    const QString &screenName() const { return m_screenName; }

    // Sets the tool tip and the accessible name and description in the current language.
    void refreshLanguage();
    // The button's action: emits activated.
    void activateLauncher();

    QSize sizeHint() const override { return {side, side}; }

signals:
    // Open the list on this icon's display.
    void activated();
    // Move the icon panel so that its origin is this point (screen coordinates).
    void dragMoved(vantrel::Point origin);
    // A drag has ended.
    void dragFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // A press that is lost ends without any signal: only the highlight goes.
    bool event(QEvent *event) override;

private:
    QString m_screenName;
    std::optional<SymbolImage> m_logo;
    PanelPress m_press;
};

} // namespace vantrel
