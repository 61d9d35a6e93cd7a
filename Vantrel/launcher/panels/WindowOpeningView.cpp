// The waiting panel's content: which application is asked for a window, for which display, and how the wait goes.
#include "Vantrel/launcher/panels/WindowOpeningView.h"

#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/model/WindowOpeningModel.h"
#include "Vantrel/ui/ActivityIndicator.h"
#include "Vantrel/ui/ElidedLabel.h"
#include "Vantrel/ui/LauncherListAppearance.h"
#include "Vantrel/ui/PanelButton.h"
#include "Vantrel/ui/SymbolView.h"
#include "Vantrel/ui/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// Logical pixels: the icon label is fixed at this size, and iconPixmap multiplies it by the device
// pixel ratio.
constexpr int iconSide = 32;
constexpr int spinnerSide = 16;

// The secondary tone follows the view's palette, so it is set again when that changes.
void tintSecondary(QLabel &label, const QPalette &base)
{
    // Starts from the label's own palette so that its other roles survive; the tone is derived
    // from `base`, since the label's WindowText may already hold an earlier tint.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, TextStyle::colour(Tone::secondary, base));
    label.setPalette(palette);
}

QLabel *textLabel(const QString &name, const QFont &font)
{
    // Created without a parent; the view's layout adopts the label when it is added, and the view
    // then deletes it.
    auto *label = new QLabel;
    label->setObjectName(name);
    // Error texts arrive from the model, so markup characters in them must appear literally
    // instead of being taken as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

QPixmap iconPixmap(const QImage &image, qreal ratio)
{
    // A null pixmap clears the label, so an application without an icon leaves an empty square of
    // the same size and the names don't shift.
    if (image.isNull())
        return {};
    // Rendered in device pixels and then tagged with the ratio: at 1.5 the side is 48 pixels,
    // which still takes up 32 logical ones. Without the tag the label would treat it as 48 wide
    // and crop it.
    const int side = qRound(iconSide * ratio);
    QPixmap pixmap = QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

WindowOpeningView::WindowOpeningView(AppSettings &settings, WindowOpeningModel &model, QWidget *parent)
    : QWidget(parent),
      m_model(&model),
      m_icon(new QLabel),
      m_name(new ElidedLabel),
      m_destination(new ElidedLabel(Tone::secondary)),
      m_spinner(new ActivityIndicator(spinnerSide)),
      m_errorRow(new QWidget),
      m_errorSymbol(new SymbolView(QStringLiteral("exclamationmark.triangle"), spinnerSide, Tone::secondary)),
      m_errorText(textLabel(QStringLiteral("opening.error"), TextStyle::font(TextRole::callout, font()))),
      m_moving(textLabel(QStringLiteral("opening.moving"), TextStyle::font(TextRole::callout, font()))),
      m_waiting(textLabel(QStringLiteral("opening.waiting"), TextStyle::font(TextRole::callout, font()))),
      m_limit(textLabel(QStringLiteral("opening.limit"), TextStyle::font(TextRole::caption, font()))),
      m_buttons(new QWidget),
      m_back(PanelButton::make(QStringLiteral("opening.backToList"))),
      m_cancel(PanelButton::make(QStringLiteral("opening.cancel")))
{
    setObjectName(QStringLiteral("opening.view"));
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    // The content is centred in the panel's height, which is fixed: no blank half below it.
    layout->addStretch(1);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    m_icon->setObjectName(QStringLiteral("opening.icon"));
    m_icon->setFixedSize(iconSide, iconSide);
    m_icon->setAlignment(Qt::AlignCenter);
    header->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(3);
    m_name->setObjectName(QStringLiteral("opening.name"));
    m_name->setFont(TextStyle::font(TextRole::headline, font()));
    m_destination->setObjectName(QStringLiteral("opening.destination"));
    m_destination->setFont(TextStyle::font(TextRole::caption, font()));
    names->addWidget(m_name);
    names->addWidget(m_destination);
    header->addLayout(names, 1);
    m_spinner->setObjectName(QStringLiteral("opening.spinner"));
    header->addWidget(m_spinner, 0, Qt::AlignVCenter);
    layout->addLayout(header);

    // The layout belongs to the row widget, so hiding that one widget removes symbol and text
    // together, along with their space.
    auto *errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(6);
    errorLayout->addWidget(m_errorSymbol, 0, Qt::AlignTop);
    errorLayout->addWidget(m_errorText, 1);
    m_errorRow->setObjectName(QStringLiteral("opening.errorRow"));
    layout->addWidget(m_errorRow);
    layout->addWidget(m_moving);
    layout->addWidget(m_waiting);
    layout->addWidget(m_limit);

    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_back);
    // The stretch keeps Cancel at the right edge even while the back button is hidden.
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    m_buttons->setObjectName(QStringLiteral("opening.buttons"));
    layout->addWidget(m_buttons);
    layout->addStretch(1);

    connect(m_cancel, &QPushButton::clicked, this, &WindowOpeningView::cancelClicked);
    connect(m_back, &QPushButton::clicked, this, &WindowOpeningView::backClicked);
    // The model's changes go through the queued refresh, so several signals in one turn cause a
    // single update, made once the model has finished changing.
    connect(&model, &WindowOpeningModel::isWaitingChanged, this, &WindowOpeningView::scheduleRefresh);
    connect(&model, &WindowOpeningModel::isMovingChanged, this, &WindowOpeningView::scheduleRefresh);
    connect(&model, &WindowOpeningModel::errorChanged, this, &WindowOpeningView::scheduleRefresh);
    connect(&settings, &AppSettings::languagePreferenceChanged, this, &WindowOpeningView::refreshLanguage);

    tintSecondary(*m_errorText, palette());
    tintSecondary(*m_limit, palette());
    // Also ends in refreshNow, so the view is completely filled before it is first shown.
    refreshLanguage();
}

WindowOpeningView::~WindowOpeningView() = default;

void WindowOpeningView::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // Queued with the view as its context: if the view is destroyed first, Qt drops the call.
    QMetaObject::invokeMethod(this, &WindowOpeningView::refreshNow, Qt::QueuedConnection);
}

void WindowOpeningView::refreshLanguage()
{
    m_back->setText(L10n::tr(QStringLiteral("Back to app list")));
    m_cancel->setText(L10n::tr(QStringLiteral("Cancel")));
    m_moving->setText(L10n::tr(QStringLiteral("Moving…")));
    m_waiting->setText(L10n::tr(QStringLiteral("Waiting for a new window. Create one in the app to bring it here.")));
    refreshNow();
}

void WindowOpeningView::refreshNow()
{
    // Cleared before the model check, so the next change can queue again. A direct call does not
    // withdraw one already queued; that one merely repeats the update.
    m_refreshPending = false;
    // With the model gone, the view keeps what it last showed.
    if (!m_model)
        return;
    const WindowOpeningModel &model = *m_model;
    m_icon->setPixmap(iconPixmap(model.icon(), devicePixelRatioF()));
    m_name->setText(model.name());
    m_destination->setText(L10n::tr(QStringLiteral("Destination: %1$@"), {model.screenName()}));
    m_limit->setText(L10n::tr(
        QStringLiteral("Waiting ends after %1$@ seconds. Switching apps or using the Vantrel shortcut cancels it."),
        {QString::number(model.waitSeconds())}));

    // An error takes precedence over both other states: with an error while moving, the error row
    // shows and the moving text stays hidden, yet the spinner runs and the buttons are disabled.
    // With no error and no move, the waiting texts show, even if the model isn't waiting.
    const bool failed = model.error().has_value();
    const bool moving = model.isMoving();
    m_spinner->setVisible(model.isWaiting() || moving);
    m_errorRow->setVisible(failed);
    m_errorText->setText(model.error().value_or(QString()));
    m_moving->setVisible(!failed && moving);
    m_waiting->setVisible(!failed && !moving);
    m_limit->setVisible(!failed && !moving);
    m_back->setVisible(failed);
    // Disabling the row disables both buttons in it, so neither can be clicked during a move.
    m_buttons->setEnabled(!moving);
}

void WindowOpeningView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), LauncherListAppearance::background(palette()));
}

void WindowOpeningView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The labels' explicit WindowText no longer follows the inherited palette, hence the new tint.
    // Setting a label's palette sends the change event to that label, not to this view, so this
    // does not recurse.
    if (event->type() == QEvent::PaletteChange) {
        tintSecondary(*m_errorText, palette());
        tintSecondary(*m_limit, palette());
    }
}

} // namespace vantrel
