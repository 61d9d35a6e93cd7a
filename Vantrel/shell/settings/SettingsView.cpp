// The Settings window's content: every stored preference in one grouped form, changed at once.
#include "Vantrel/shell/settings/SettingsView.h"

#include "core/CursorDestination.h"
#include "core/LanguagePreference.h"
#include "platform/HotKeys.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/DisplayKey.h"
#include "Vantrel/services/GlobalShortcut.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/shell/settings/ShortcutSettingsSection.h"
#include "Vantrel/shell/settings/WheelNeedsFocus.h"
#include "Vantrel/ui/FormLabel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// The slider moves in steps of 0.05 from 0.4 to 1.0: positions 8 to 20 in twentieths.
constexpr int opacitySteps = 20;
// The slider's lower end is 8 / 20 = 0.4, so this form cannot make the icon fully transparent.
constexpr int lowestOpacityStep = 8;

// Adds an untitled box at the end of the form; render() sets the titles. A layout constructed with
// the box as its parent installs itself there, which is what layoutOf() relies on.
QGroupBox *section(QWidget *parent, QVBoxLayout *form, const char *objectName)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    new QVBoxLayout(box);
    form->addWidget(box);
    return box;
}

// The cast is unchecked, so it holds only for boxes made by section(), whose layout is a
// QVBoxLayout.
QVBoxLayout *layoutOf(QGroupBox *box)
{
    return static_cast<QVBoxLayout *>(box->layout());
}

// The stretch after the button keeps it at its natural width on the leading side. The caller
// connects it, and render() gives it its text.
QPushButton *leadingButton(QGroupBox *box, const char *objectName)
{
    auto *row = new QHBoxLayout;
    auto *button = new QPushButton(box);
    button->setObjectName(QString::fromLatin1(objectName));
    row->addWidget(button);
    row->addStretch();
    layoutOf(box)->addLayout(row);
    return button;
}

// A label with its value at the trailing edge, as a form shows a read-only value.
QLabel *valueRow(QGroupBox *box, QLabel *&label, const char *objectName)
{
    auto *row = new QHBoxLayout;
    // Handed back through the reference, because render() has to translate this label again after
    // a language change.
    label = new QLabel(box);
    auto *value = new QLabel(box);
    value->setObjectName(QString::fromLatin1(objectName));
    // The value can be a display's name, which must appear as it is and not be read as rich text.
    value->setTextFormat(Qt::PlainText);
    value->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(label);
    row->addStretch();
    row->addWidget(value);
    layoutOf(box)->addLayout(row);
    return value;
}

// Rounds instead of cutting off, since 0.57 * 100 comes out just below 57 in a double and would
// otherwise be shown as 56.
int percentage(double opacity)
{
    return int(std::lround(opacity * 100));
}

} // namespace

SettingsView::SettingsView(Services services, QWidget *parent)
    : QWidget(parent),
      m_settings(services.settings),
      m_shortcut(&services.shortcut),
      m_selectionShortcut(&services.selectionShortcut),
      m_releaseInfo(std::move(services.releaseInfo)),
      m_displays(services.displays),
      m_hotKeys(services.hotKeys),
      m_screens(m_displays.screens())
{
    setObjectName(QStringLiteral("settings.view"));
    // The widgets must exist before anything can call render(), so this comes ahead of the
    // subscription and the connections below.
    build();
    // The guarded pointer makes a notification that arrives after the view is gone do nothing. The
    // screen list is replaced before render(), which reads it for the window height and for the
    // name of the remembered display.
    m_displayChanges = m_displays.subscribeChanges([self = QPointer<SettingsView>(this)] {
        if (!self)
            return;
        self->m_screens = self->m_displays.screens();
        self->render();
    });
    // All three signals redraw the whole form from the stored settings, so a change made elsewhere
    // shows up here in the same way as one made in this window.
    connect(&m_settings, &AppSettings::preferencesChanged, this, &SettingsView::render);
    connect(&m_settings, &AppSettings::languagePreferenceChanged, this, &SettingsView::render);
    connect(&m_settings, &AppSettings::cursorDestinationChanged, this, &SettingsView::render);
    render();
}

SettingsView::~SettingsView()
{
    // While the view is whole, so that no shortcut stays paused.
    finishRecording();
}

// Runs once, from the constructor, and leaves nearly all texts empty. render() fills them, so a
// new language needs no new widgets and no new connections.
void SettingsView::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settings.scroll"));
    // The form takes the width of the scroll area. With the horizontal bar switched off, what does
    // not fit can be reached only by scrolling down.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("settings.form"));
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(20, 16, 20, 20);
    form->setSpacing(14);
    scroll->setWidget(content);

    m_languageBox = section(content, form, "settings.languageSection");
    auto *languageRow = new QHBoxLayout;
    m_languageLabel = new QLabel(m_languageBox);
    m_languagePicker = new QComboBox(m_languageBox);
    m_languagePicker->setObjectName(QStringLiteral("settings.languagePicker"));
    WheelNeedsFocus::install(*m_languagePicker);
    // Each entry carries its raw value as data, and its text stays empty until render(). render()
    // names the entries by position, so this list must keep the order: follow the system,
    // Japanese, English.
    for (const AppLanguagePreference preference : allAppLanguagePreferences)
        m_languagePicker->addItem(QString(), rawValue(preference));
    m_languageLabel->setBuddy(m_languagePicker);
    // activated() is emitted only for a choice by the user, not for setCurrentIndex(), so render()
    // can select an entry without storing it again. Data that is no known preference is ignored.
    connect(m_languagePicker, &QComboBox::activated, this, [this](int index) {
        if (const auto preference = appLanguagePreferenceFromRaw(m_languagePicker->itemData(index).toString()))
            m_settings.setLanguagePreference(*preference);
    });
    languageRow->addWidget(m_languageLabel);
    languageRow->addStretch();
    languageRow->addWidget(m_languagePicker);
    layoutOf(m_languageBox)->addLayout(languageRow);
    m_languageCaption = FormLabel::create(TextRole::formCaption, m_languageBox);
    layoutOf(m_languageBox)->addWidget(m_languageCaption);

    // Builds both shortcut sections alike; they differ in the shortcut, its current and standard
    // binding, the slot that applies a new one and the object name. The key lookup refers to the
    // hot key service directly, so that service must outlive the section.
    const auto shortcutSection = [&](GlobalShortcut &shortcut, const ShortcutBinding &current,
                                     const ShortcutBinding &standard,
                                     void (SettingsView::*applied)(const ShortcutBinding &), const char *objectName) {
        auto *added = new ShortcutSettingsSection(
            {QString(), shortcut, current, standard,
             [&hotKeys = m_hotKeys](std::uint32_t key) { return hotKeys.keyCodeOfSystemKey(key); }},
            content);
        connect(added, &ShortcutSettingsSection::applyRequested, this, applied);
        // Both sections report to the same slot, so a recording in either one affects both
        // shortcuts.
        connect(added, &ShortcutSettingsSection::recordingChanged, this, &SettingsView::recordingChanged);
        added->setObjectName(QString::fromLatin1(objectName));
        form->addWidget(added);
        return added;
    };
    m_launcherSection = shortcutSection(*m_shortcut, m_settings.preferences().shortcut, ShortcutBinding::standard,
                                        &SettingsView::shortcutApplied, "settings.launcherShortcut");
    m_displaySection = shortcutSection(*m_selectionShortcut, m_settings.cursorDestination().selectionShortcut,
                                       ShortcutBinding::displaySelection, &SettingsView::selectionShortcutApplied,
                                       "settings.displayShortcut");

    m_destinationBox = section(content, form, "settings.destinationSection");
    m_rememberedValue = valueRow(m_destinationBox, m_rememberedLabel, "settings.rememberedDisplay");
    m_chooseDisplayButton = leadingButton(m_destinationBox, "settings.chooseDisplayButton");
    connect(m_chooseDisplayButton, &QPushButton::clicked, this, &SettingsView::chooseDisplayRequested);
    m_destinationCaption = FormLabel::create(TextRole::formCaption, m_destinationBox);
    m_switchCaption = FormLabel::create(TextRole::formCaption, m_destinationBox);
    m_switchCaption->setObjectName(QStringLiteral("settings.switchDisplayCaption"));
    layoutOf(m_destinationBox)->addWidget(m_destinationCaption);
    layoutOf(m_destinationBox)->addWidget(m_switchCaption);

    m_favoritesBox = section(content, form, "settings.favoritesSection");
    m_favoritesText = FormLabel::create(TextRole::formCallout, m_favoritesBox);
    m_favoritesCaption = FormLabel::create(TextRole::formCaption, m_favoritesBox);
    layoutOf(m_favoritesBox)->addWidget(m_favoritesText);
    layoutOf(m_favoritesBox)->addWidget(m_favoritesCaption);

    m_appearanceBox = section(content, form, "settings.appearanceSection");
    auto *opacityRow = new QHBoxLayout;
    m_opacityLabel = new QLabel(m_appearanceBox);
    m_opacitySlider = new QSlider(Qt::Horizontal, m_appearanceBox);
    m_opacitySlider->setObjectName(QStringLiteral("settings.opacitySlider"));
    m_opacitySlider->setRange(lowestOpacityStep, opacitySteps);
    m_opacitySlider->setSingleStep(1);
    m_opacitySlider->setPageStep(1);
    WheelNeedsFocus::install(*m_opacitySlider);
    // Each move is stored at once, also while dragging: step 13 becomes 13.0 / 20 = 0.65. Dividing
    // by the int alone would give 0, hence the double.
    connect(m_opacitySlider, &QSlider::valueChanged, this,
            [this](int step) { m_settings.setOpacity(double(step) / opacitySteps); });
    m_opacityPercent = new QLabel(m_appearanceBox);
    m_opacityPercent->setObjectName(QStringLiteral("settings.opacityPercent"));
    // A fixed width keeps the slider from changing its length when the text goes from 95% to 100%.
    m_opacityPercent->setFixedWidth(42);
    m_opacityPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    opacityRow->addWidget(m_opacityLabel, 0, Qt::AlignVCenter);
    opacityRow->addWidget(m_opacitySlider, 1, Qt::AlignVCenter);
    opacityRow->addWidget(m_opacityPercent, 0, Qt::AlignVCenter);
    layoutOf(m_appearanceBox)->addLayout(opacityRow);
    m_opacityCaption = FormLabel::create(TextRole::formCaption, m_appearanceBox);
    layoutOf(m_appearanceBox)->addWidget(m_opacityCaption);
    m_restoreOpacityButton = leadingButton(m_appearanceBox, "settings.restoreOpacityButton");
    // Only the setting is written here; the slider and the percentage follow when render() runs
    // for the changed preferences.
    connect(m_restoreOpacityButton, &QPushButton::clicked, this, [this] { m_settings.setOpacity(1.0); });
    m_dragText = FormLabel::create(TextRole::body, m_appearanceBox);
    layoutOf(m_appearanceBox)->addWidget(m_dragText);
    m_listDragCaption = FormLabel::create(TextRole::formCaption, m_appearanceBox);
    layoutOf(m_appearanceBox)->addWidget(m_listDragCaption);
    m_resetPositionsButton = leadingButton(m_appearanceBox, "settings.resetPositionsButton");
    connect(m_resetPositionsButton, &QPushButton::clicked, this, [this] { m_settings.resetPositions(); });

    QGroupBox *permissionsBox = section(content, form, "settings.permissionsSection");
    m_permissionsButton = leadingButton(permissionsBox, "settings.permissionsButton");
    connect(m_permissionsButton, &QPushButton::clicked, this, &SettingsView::permissionsRequested);

    m_versionBox = section(content, form, "settings.versionSection");
    m_versionText = FormLabel::create(TextRole::body, m_versionBox);
    m_versionText->setObjectName(QStringLiteral("settings.version"));
    // Lets the user select the version with the mouse and copy it.
    m_versionText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layoutOf(m_versionBox)->addWidget(m_versionText);
    m_versionButton = leadingButton(m_versionBox, "settings.versionButton");
    connect(m_versionButton, &QPushButton::clicked, this, &SettingsView::aboutRequested);
    // Takes up spare height, so that the sections stay together at the top when the form is
    // shorter than the window.
    form->addStretch();
}

int SettingsView::formHeight(std::optional<double> visibleHeight)
{
    // An unknown or non-finite height gets the full 700, and NaN never reaches the conversion to
    // int.
    if (!visibleHeight || !std::isfinite(*visibleHeight))
        return 700;
    // The floor gives way on a small work area: a window taller than it hides its title bar.
    const double room = *visibleHeight - 100;
    // A height of 900 leaves 800 and gives 700; 600 gives 500. At 450 the room is 350, so the
    // outer min undoes the floor of 400 and gives 350. At 80 the room is negative and the result
    // is 1, which is still a valid size.
    return int(std::max(1.0, std::min(std::clamp(room, 400.0, 700.0), room)));
}

// From here on this height wins over the one taken from the screen list, and render() applies it
// to the window at once.
void SettingsView::setWorkAreaHeight(int height)
{
    m_workAreaHeight = height;
    render();
}

std::optional<double> SettingsView::workAreaHeight() const
{
    if (m_workAreaHeight)
        return double(*m_workAreaHeight);
    // Without a screen the height is unknown, and formHeight() falls back to its full size.
    if (m_screens.empty())
        return std::nullopt;
    // Points are X pixels; the form is laid out in logical ones.
    return m_screens.front().visibleFrame.height / devicePixelRatioF();
}

QString SettingsView::destinationName() const
{
    const std::optional<QString> &saved = m_settings.cursorDestination().displayKey;
    // Nothing saved and a saved display that is not connected are told apart, since only the first
    // means that no choice was ever stored.
    if (!saved)
        return L10n::tr("Not selected");
    // One key for each screen in the order of m_screens, so that the index found among the keys is
    // also valid for m_screens below. Skipping a screen here would make it name the wrong display.
    QStringList keys;
    for (const Screen &screen : m_screens)
        keys.append(DisplayKey::preferenceKey(screen, m_displays));
    const std::optional<qsizetype> index = CursorDestinationPolicy::index(saved, keys);
    if (!index)
        return L10n::tr("Disconnected");
    return m_screens[std::size_t(*index)].localizedName;
}

void SettingsView::finishRecording()
{
    m_launcherSection->finishRecording();
    m_displaySection->finishRecording();
}

void SettingsView::recordingChanged(bool started)
{
    // Both shortcuts are paused, not just the one being recorded, so that pressing the other's
    // present combination can be recorded too. A null pointer is skipped.
    for (GlobalShortcut *shortcut : {m_shortcut.data(), m_selectionShortcut.data()}) {
        if (!shortcut)
            continue;
        if (started)
            shortcut->beginRecording();
        else
            shortcut->endRecording();
    }
    // Pausing and resuming change whether each shortcut is registered, which its status does not tell.
    m_launcherSection->refresh();
    m_displaySection->refresh();
}

QString SettingsView::nativeName(const QString &language)
{
    // Each language named in itself, as a reader of it looks for it in any interface language.
    if (language == u"ja")
        return L10n::entry(language, QStringLiteral("Japanese language name")).value_or(QStringLiteral("日本語"));
    // Reached for every code except ja; render() asks only for ja and en.
    return QStringLiteral("English");
}

// Writes every text and value again from the settings, the screens and the current language. It
// keeps no state of its own, so it may run at any time after build() and as often as needed.
void SettingsView::render()
{
    // The size is fixed, so the user cannot resize the view; a new height comes only from another
    // render().
    setFixedSize(formWidth, formHeight(workAreaHeight()));
    setWindowTitle(L10n::tr("Vantrel — Settings"));

    m_languageBox->setTitle(L10n::tr("Language"));
    m_languageLabel->setText(L10n::tr("App language"));
    m_languagePicker->setItemText(0, L10n::tr("Follow Mac settings"));
    m_languagePicker->setItemText(1, nativeName(QStringLiteral("ja")));
    m_languagePicker->setItemText(2, nativeName(QStringLiteral("en")));
    // Looks the entry up by its stored raw value and not by its text, which changes with the
    // language.
    m_languagePicker->setCurrentIndex(m_languagePicker->findData(rawValue(m_settings.languagePreference())));
    m_languageCaption->setText(L10n::tr("Changes take effect immediately. Your choice is saved for the next launch."));

    m_launcherSection->setTitle(L10n::tr("Launcher shortcut"));
    m_launcherSection->setCurrent(m_settings.preferences().shortcut);
    m_launcherSection->refresh();
    m_displaySection->setTitle(L10n::tr("Choose display shortcut"));
    m_displaySection->setCurrent(m_settings.cursorDestination().selectionShortcut);
    m_displaySection->refresh();

    m_destinationBox->setTitle(L10n::tr("Destination display"));
    m_rememberedLabel->setText(L10n::tr("Remembered display"));
    m_rememberedValue->setText(destinationName());
    m_chooseDisplayButton->setText(L10n::tr("Choose destination display…"));
    m_destinationCaption->setText(L10n::tr("The launcher shortcut opens the app list and moves the pointer to your "
                                           "remembered display. You only choose a display the first time or when it "
                                           "is disconnected."));
    // Names the binding in use now, so this sentence has to be set again whenever the display
    // shortcut changes.
    m_switchCaption->setText(L10n::tr("If you switch the display shown by your remote connection, press %1$@ to "
                                      "choose the new destination.",
                                      {m_settings.cursorDestination().selectionShortcut.displayText()}));

    m_favoritesBox->setTitle(L10n::tr("Favorites"));
    m_favoritesText->setText(L10n::tr("Click the star beside an app in the launcher to keep it at the top. "
                                      "Favorites are saved for the next launch."));
    m_favoritesCaption->setText(
        L10n::tr("Only running apps appear. Choose a favorite app, then the window you want to move."));

    // The percentage comes from the stored opacity, not from the slider. A stored 0.57 reads 57%
    // although the slider can only stand at step 11, which is 0.55.
    const double opacity = m_settings.preferences().opacity;
    const int percent = percentage(opacity);
    m_appearanceBox->setTitle(L10n::tr("Launcher appearance"));
    m_opacityLabel->setText(L10n::tr("Icon opacity"));
    {
        // Without the blocker, moving the slider here would emit valueChanged() and store the
        // rounded step: a saved 0.57 would turn into 0.55 just by being shown. The block ends with
        // this scope, so moves by the user are stored again.
        const QSignalBlocker quiet(m_opacitySlider);
        m_opacitySlider->setValue(int(std::lround(opacity * opacitySteps)));
    }
    m_opacitySlider->setAccessibleName(L10n::tr("Launcher icon opacity"));
    // The slider's own value runs from 8 to 20 and would mean little when read aloud, so the
    // percentage is given as well.
    m_opacitySlider->setAccessibleDescription(L10n::tr("%1$@ percent", {QString::number(percent)}));
    m_opacityPercent->setText(QStringLiteral("%1%").arg(percent));
    m_opacityCaption->setText(
        L10n::tr("Only the launcher icon is affected. Lower values make the background more visible."));
    m_restoreOpacityButton->setText(L10n::tr("Restore default icon opacity"));
    m_dragText->setText(
        L10n::tr("You can drag a launcher icon to reposition it. Its position is saved for each display."));
    m_listDragCaption->setText(L10n::tr("To move the expanded list, drag its title at the top."));
    m_resetPositionsButton->setText(L10n::tr("Reset positions on all displays"));

    m_permissionsButton->setText(L10n::tr("Open permissions and help"));

    m_versionBox->setTitle(L10n::tr("Version and updates"));
    m_versionText->setText(m_releaseInfo.displayVersion());
    m_versionButton->setText(L10n::tr("Open version information"));
}

void SettingsView::hideEvent(QHideEvent *event)
{
    // Ends a running recording the usual way first, which also resumes the shortcuts through
    // recordingChanged(). The calls below can therefore be the second ones, so endRecording() has
    // to accept a call without a recording.
    finishRecording();
    // Also when neither recorder knew of a recording, no shortcut may stay paused.
    if (m_shortcut)
        m_shortcut->endRecording();
    if (m_selectionShortcut)
        m_selectionShortcut->endRecording();
    QWidget::hideEvent(event);
}

} // namespace vantrel
