// One permission of the Permissions and help window: its state and, until granted, how to grant it.
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace vantrel {

class InfoDisclosureGroup;
class InfoLabel;
class InfoSymbolLabel;
class PermissionService;

class PermissionSection final : public QWidget {
    Q_OBJECT

public:
    // What the section says, in the current language.
    struct Texts {
        QString title;
        QString requirement;
        QString explanation;
        QString settingsName; // the privacy settings page that grants it
    };

    // `name` prefixes the object names ("permissions.accessibility"). The section compares `pane`
    // with the screen-capture anchor: that one gets the request-first button and the naming note,
    // any other the generic texts. The service outlives the section.
    PermissionSection(const QString &name, int number, QString pane, PermissionService &permissions,
                      QWidget *parent = nullptr);

    // Shows the texts and the state; the steps, buttons and notes only while not granted.
    void render(const Texts &texts, bool granted);

    bool isScreenCapture() const;
    InfoDisclosureGroup &missingGroup() const { return *m_missingGroup; }

signals:
    // "Request to appear in the list".
    void requestClicked();

private:
    void pressMainButton();

    QString m_pane;
    PermissionService &m_permissions;

    InfoLabel *m_badge;
    InfoLabel *m_title;
    InfoLabel *m_requirement;
    InfoSymbolLabel *m_status;
    InfoLabel *m_explanation;
    InfoLabel *m_settingsPath;
    QWidget *m_steps;
    InfoLabel *m_stepTexts[3];
    QPushButton *m_mainButton;
    InfoLabel *m_renameNote;
    InfoDisclosureGroup *m_missingGroup;
    InfoLabel *m_missingText;
    QPushButton *m_requestButton;
    QPushButton *m_revealButton;
    InfoLabel *m_copiesNote;
};

} // namespace vantrel
