// The drag handle in the expanded list's header: dragging it moves the list panel.
#pragma once

#include "Vantrel/launcher/panels/PanelPress.h"

#include <QWidget>

namespace vantrel {

// Moves the LauncherPanel it sits in freely while dragged; the owner constrains and saves the
// final place on dragFinished. A press that never travels 4 points does nothing at all.
class TitleDragView final : public QWidget {
    Q_OBJECT

public:
    explicit TitleDragView(QWidget *parent = nullptr);

    // Sets the tool tip in the current language.
    void refreshLanguage();

signals:
    // A drag of the panel has ended (not emitted for a mere click or a lost press).
    void dragFinished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Moves the panel while the press is a drag; returns the press's state.
    PanelPress::State follow(QMouseEvent &event);

    PanelPress m_press;
};

} // namespace vantrel
