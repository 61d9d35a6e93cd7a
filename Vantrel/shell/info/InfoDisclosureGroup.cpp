// A titled group whose content shows only while the user has it open.
#include "Vantrel/shell/info/InfoDisclosureGroup.h"

#include "Vantrel/ui/SymbolImage.h"
#include "Vantrel/ui/TextStyle.h"

#include <QApplication>
#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

// `content` must not be null: it is named and laid out here without a test. Adding it to the
// layout makes it a child of the group, which from then on deletes it.
InfoDisclosureGroup::InfoDisclosureGroup(const QString &name, QWidget *content, QWidget *parent)
    : QWidget(parent), m_toggle(new QToolButton), m_content(content)
{
    setObjectName(name);
    m_toggle->setObjectName(name + QStringLiteral(".toggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setFont(TextStyle::font(TextRole::callout, QApplication::font(this)));
    m_toggle->setFocusPolicy(Qt::StrongFocus);
    m_content->setObjectName(name + QStringLiteral(".content"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);
    layout->addWidget(m_content);
    // Not a checkable button: a checked tool button draws itself pressed in.
    connect(m_toggle, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    // Runs after the layout has taken the content, and with m_expanded still false, so the group
    // starts with the right-pointing chevron and hidden content.
    applyState();
}

void InfoDisclosureGroup::setTitle(const QString &title)
{
    // A tool button reads "&" as a mnemonic.
    m_toggle->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

QString InfoDisclosureGroup::title() const
{
    // Undoes the doubling of setTitle(): "Q&A" is held by the button as "Q&&A" and comes back as
    // "Q&A".
    return QString(m_toggle->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void InfoDisclosureGroup::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    applyState();
}

void InfoDisclosureGroup::changeEvent(QEvent *event)
{
    // The chevron's colour is taken from the palette when the icon is made, so a new palette needs
    // a new icon.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyState();
}

void InfoDisclosureGroup::applyState()
{
    // If there is no image of that name the button keeps its icon, and the content is still shown
    // or hidden below.
    if (const auto chevron =
            SymbolImage::named(m_expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")))
        m_toggle->setIcon(chevron->icon(TextStyle::colour(Tone::placeholder, palette())));
    m_content->setVisible(m_expanded);
}

} // namespace vantrel
