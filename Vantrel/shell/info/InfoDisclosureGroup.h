// A titled group whose content shows only while the user has it open.
#pragma once

#include <QWidget>

class QToolButton;

namespace vantrel {

// Starts collapsed. Clicking the title (or Space on it) opens or closes the content.
class InfoDisclosureGroup final : public QWidget {
    Q_OBJECT

public:
    // Takes the content; `name` is the group's object name and prefixes its parts' ("name.toggle").
    InfoDisclosureGroup(const QString &name, QWidget *content, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QWidget &content() const { return *m_content; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyState();

    QToolButton *m_toggle;
    QWidget *m_content;
    bool m_expanded = false;
};

} // namespace vantrel
