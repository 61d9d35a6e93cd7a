// The launcher list's footer: key hints, or a progress line while windows move or return, and the
// button to the Permissions and help window.
#pragma once

#include <QString>
#include <QWidget>

namespace vantrel {

class ActivityIndicator;
class ElidedLabel;
class SymbolButton;

class LauncherFooter final : public QWidget {
    Q_OBJECT

public:
    explicit LauncherFooter(QWidget *parent = nullptr);

    // `busy`: a progress indicator stands before the text; otherwise the text is the key hints.
    void setStatus(const QString &text, bool busy);
    void setPermissionsEnabled(bool enabled);
    void refreshLanguage();

    ElidedLabel &status() const { return *m_status; }
    ActivityIndicator &progress() const { return *m_progress; }
    SymbolButton &permissionsButton() const { return *m_permissions; }

signals:
    // The permissions button was pressed.
    void permissionsRequested();

private:
    ActivityIndicator *m_progress;
    ElidedLabel *m_status;
    SymbolButton *m_permissions;
};

} // namespace vantrel
