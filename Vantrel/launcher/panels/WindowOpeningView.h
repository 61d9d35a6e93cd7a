// The waiting panel's content: which application is asked for a window, for which display, and how the wait goes.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vantrel {

class ActivityIndicator;
class AppSettings;
class ElidedLabel;
class SymbolView;
class WindowOpeningModel;

// Top to bottom: the application's icon, name and "Destination: ..." with a spinner while waiting or
// moving; the status (the error with a warning symbol, "Moving…", or the two waiting texts with
// the time limit); then "Back to app list" (only after an error) and "Cancel", both disabled while
// the window is moved. Follows the model's published state on the next loop turn, in place.
// Names and error texts are shown as plain text. It never takes the keyboard focus.
class WindowOpeningView final : public QWidget {
    Q_OBJECT

public:
    // The model and the settings (whose language preference it follows) are held weakly.
    WindowOpeningView(AppSettings &settings, WindowOpeningModel &model, QWidget *parent = nullptr);
    ~WindowOpeningView() override;

    // Every text in the current language (also done on its own when the language changes).
    void refreshLanguage();
    // Brings the view up to date at once instead of on the next loop turn.
    void refreshNow();

    // The parts, for tests (object names "opening.*").
    QLabel &iconView() const { return *m_icon; }
    ElidedLabel &nameLabel() const { return *m_name; }
    ElidedLabel &destinationLabel() const { return *m_destination; }
    ActivityIndicator &spinner() const { return *m_spinner; }
    SymbolView &errorSymbol() const { return *m_errorSymbol; }
    QLabel &errorLabel() const { return *m_errorText; }
    QLabel &movingLabel() const { return *m_moving; }
    QLabel &waitingLabel() const { return *m_waiting; }
    QLabel &limitLabel() const { return *m_limit; }
    QPushButton &backButton() const { return *m_back; }
    QPushButton &cancelButton() const { return *m_cancel; }
    QWidget &buttonRow() const { return *m_buttons; }

signals:
    void cancelClicked();
    // "Back to app list".
    void backClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void scheduleRefresh();

    QPointer<WindowOpeningModel> m_model;
    QLabel *m_icon;
    ElidedLabel *m_name;
    ElidedLabel *m_destination;
    ActivityIndicator *m_spinner;
    QWidget *m_errorRow;
    SymbolView *m_errorSymbol;
    QLabel *m_errorText;
    QLabel *m_moving;
    QLabel *m_waiting;
    QLabel *m_limit;
    QWidget *m_buttons;
    QPushButton *m_back;
    QPushButton *m_cancel;
    bool m_refreshPending = false;
};

} // namespace vantrel
