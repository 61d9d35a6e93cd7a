// The launcher list's header: the logo or the back button, the title with the destination display
// under a drag handle, and the refresh and close buttons.
#pragma once

#include <QString>
#include <QWidget>

namespace vantrel {

class ElidedLabel;
class SymbolButton;
class TitleDragView;
class VantrelMark;

class LauncherViewHeader final : public QWidget {
    Q_OBJECT

public:
    explicit LauncherViewHeader(QWidget *parent = nullptr);

    struct State {
        bool gridMode = false;
        QString title;       // the entered application's name, or the product name
        QString destination; // the display's name
        bool isLoading = false;
        bool isMoving = false;
    };
    void setState(const State &state);
    // Tool tips and labels in the current language.
    void refreshLanguage();

    SymbolButton &backButton() const { return *m_back; }
    SymbolButton &refreshButton() const { return *m_refresh; }
    SymbolButton &closeButton() const { return *m_close; }
    TitleDragView &dragArea() const { return *m_drag; }
    ElidedLabel &title() const { return *m_title; }
    ElidedLabel &destination() const { return *m_destination; }
    VantrelMark &mark() const { return *m_mark; }

signals:
    // The buttons' actions and the end of a drag by the title.
    void backClicked();
    void refreshClicked();
    void closeClicked();
    void dragFinished();

private:
    VantrelMark *m_mark;
    SymbolButton *m_back;
    ElidedLabel *m_title;
    ElidedLabel *m_destination;
    TitleDragView *m_drag;
    SymbolButton *m_refresh;
    SymbolButton *m_close;
    QString m_destinationName;
};

} // namespace vantrel
