// A window of the program that shows one view: Permissions and help, Version information.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

namespace vantrel {

// Titled, closable and minimizable, never resized by the user: its size is its view's and follows
// it. Closing only hides it; shown again, it is the same window with the same view.
class InfoWindow final : public QWidget {
    Q_OBJECT

public:
    // The window's title in the current language: one of the two below.
    using Title = QString (*)();
    static QString permissionsTitle();
    static QString aboutTitle();

    explicit InfoWindow(Title title, QWidget *parent = nullptr);

    // Shows `view` in place of the previous one, which is hidden at once and deleted once control
    // is back in the event loop, so a view may ask for its own replacement from its callbacks.
    void setView(QWidget *view);
    QWidget *view() const { return m_view; }

    // The title again, in the current language.
    void refreshLanguage();
    // Places the window in the middle of `area` (Qt's global coordinates) at its current size; a
    // window larger than the area at its top or left edge.
    void centreIn(const QRect &area);
    // Shows the window, raised above the others and active.
    void bringToFront();

private:
    Title m_title;
    QPointer<QWidget> m_view;
};

} // namespace vantrel
