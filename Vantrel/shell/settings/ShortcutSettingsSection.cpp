// One section of the Settings form for one global shortcut: record or compose a combination, see
// whether it is registered, restore the default or try the registration again.
#include "Vantrel/shell/settings/ShortcutSettingsSection.h"

#include "Vantrel/services/GlobalShortcut.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/shell/settings/RecorderButton.h"
#include "Vantrel/shell/settings/ShortcutRecorder.h"
#include "Vantrel/shell/settings/WheelNeedsFocus.h"
#include "Vantrel/ui/FormLabel.h"
#include "Vantrel/ui/SymbolImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// Builds one group box in which a combination can be recorded or composed from check boxes and a
// key list, and shows how its registration went. Combinations leave through applyRequested: a
// recorded one and the default pass through applyAsDraft and so become the draft first, the Apply
// button sends the draft as composed, and the retry button sends the current binding. Answers come
// back as a changed binding through setCurrent or as the shortcut's statusChanged, and both lead
// to refresh, which sets the texts and controls again from m_current, m_draft and the shortcut.
// Since refresh dereferences the controls, the constructor creates them all before calling it.
struct ModifierBox {
    const char *label; // as Linux names the key; not translated
    ShortcutModifiers flag;
    const char *objectName;
};

// Entry i belongs to the check box at index i of m_modifierBoxes, which has room for four
// pointers, so a fifth modifier needs both arrays enlarged. The order here is also the order of
// the boxes from left to right.
const std::array<ModifierBox, 4> modifierBoxes{{
    {"Super", ShortcutModifiers::command, "shortcut.superBox"},
    {"Ctrl", ShortcutModifiers::control, "shortcut.ctrlBox"},
    {"Alt", ShortcutModifiers::option, "shortcut.altBox"},
    {"Shift", ShortcutModifiers::shift, "shortcut.shiftBox"},
}};

constexpr int statusSymbolSide = 16;

} // namespace

ShortcutSettingsSection::ShortcutSettingsSection(Fields fields, QWidget *parent)
    : QGroupBox(fields.title, parent),
      m_shortcut(&fields.shortcut),
      m_current(fields.current),
      m_standard(fields.standard),
      m_systemKeyCode(std::move(fields.systemKeyCode))
{
    auto *layout = new QVBoxLayout(this);

    auto *currentRow = new QHBoxLayout;
    m_currentLabel = new QLabel(this);
    m_currentValue = new QLabel(this);
    m_currentValue->setObjectName(QStringLiteral("shortcut.current"));
    // With the label's default automatic format, text that resembles markup would be rendered as
    // rich text; plain text shows the combination literally.
    m_currentValue->setTextFormat(Qt::PlainText);
    m_currentValue->setForegroundRole(QPalette::PlaceholderText);
    m_currentValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    currentRow->addWidget(m_currentLabel);
    currentRow->addStretch();
    currentRow->addWidget(m_currentValue);
    layout->addLayout(currentRow);

    m_recorder = ShortcutRecorder::makeButton(this);
    connect(m_recorder, &RecorderButton::recordingChanged, this, &ShortcutSettingsSection::recordingChanged);
    // A recorded combination takes the same path as the default: into the draft and the controls,
    // then out to the owner. The current binding changes only if the owner calls setCurrent.
    connect(m_recorder, &RecorderButton::submitted, this, &ShortcutSettingsSection::applyAsDraft);
    m_recorder->setObjectName(QStringLiteral("shortcut.recorder"));
    layout->addWidget(m_recorder);
    m_recorderHint = FormLabel::create(TextRole::formCaption, this);
    layout->addWidget(m_recorderHint);

    m_disclosure = new QToolButton(this);
    m_disclosure->setObjectName(QStringLiteral("shortcut.keyListDisclosure"));
    // Not checkable: a checked tool button is drawn pressed in, which a disclosure is not.
    m_disclosure->setAutoRaise(true);
    m_disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_disclosure->setArrowType(Qt::RightArrow);
    layout->addWidget(m_disclosure);

    m_keyList = new QWidget(this);
    m_keyList->setObjectName(QStringLiteral("shortcut.keyList"));
    auto *keyListLayout = new QVBoxLayout(m_keyList);
    keyListLayout->setContentsMargins(20, 0, 0, 0);
    auto *boxRow = new QHBoxLayout;
    boxRow->setSpacing(14);
    for (std::size_t i = 0; i < modifierBoxes.size(); ++i) {
        auto *box = new QCheckBox(QString::fromLatin1(modifierBoxes[i].label), m_keyList);
        box->setObjectName(QString::fromLatin1(modifierBoxes[i].objectName));
        const ShortcutModifiers flag = modifierBoxes[i].flag;
        // QCheckBox::clicked comes from the user's click and not from setChecked, so
        // applyDraftToControls can set the boxes without writing back into the draft. The flag is
        // captured by value because the loop variable is gone when the click arrives.
        connect(box, &QCheckBox::clicked, this, [this, flag](bool on) { setDraftModifier(flag, on); });
        boxRow->addWidget(box);
        m_modifierBoxes[i] = box;
    }
    boxRow->addStretch();
    keyListLayout->addLayout(boxRow);

    auto *pickerRow = new QHBoxLayout;
    m_keyLabel = new QLabel(m_keyList);
    m_keyPicker = new QComboBox(m_keyList);
    m_keyPicker->setObjectName(QStringLiteral("shortcut.keyPicker"));
    m_keyPicker->setMaximumWidth(250);
    m_keyPicker->setMaxVisibleItems(16);
    WheelNeedsFocus::install(*m_keyPicker);
    // The key's code travels as item data, so the draft and the picker are matched by code and not
    // by row; the table's order can change without affecting either.
    for (const ShortcutKey &key : ShortcutBinding::keys())
        m_keyPicker->addItem(key.label, key.code);
    m_keyLabel->setBuddy(m_keyPicker);
    // QComboBox::activated is emitted for a user's choice and not for setCurrentIndex, so showing
    // the draft in the picker does not alter the draft.
    connect(m_keyPicker, &QComboBox::activated, this,
            [this](int index) { m_draft.keyCode = m_keyPicker->itemData(index).toUInt(); });
    m_applyButton = new QPushButton(m_keyList);
    m_applyButton->setObjectName(QStringLiteral("shortcut.applyButton"));
    connect(m_applyButton, &QPushButton::clicked, this, [this] { emit applyRequested(m_draft); });
    pickerRow->addWidget(m_keyLabel);
    pickerRow->addWidget(m_keyPicker, 1);
    pickerRow->addWidget(m_applyButton);
    pickerRow->addStretch();
    keyListLayout->addLayout(pickerRow);
    m_keyListHint = FormLabel::create(TextRole::formCaption, m_keyList);
    keyListLayout->addWidget(m_keyListHint);
    // Starts collapsed, in step with the right-pointing arrow set on the disclosure above.
    m_keyList->setVisible(false);
    layout->addWidget(m_keyList);
    connect(m_disclosure, &QToolButton::clicked, this, [this] {
        // isHidden tells whether the list itself was hidden, whatever the state of its window;
        // isVisible would also be false for an expanded list in a closed window. A hidden list
        // therefore gives expanded = true, the down arrow and a visible list.
        const bool expanded = m_keyList->isHidden();
        m_disclosure->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        m_keyList->setVisible(expanded);
    });

    m_statusRow = new QWidget(this);
    m_statusRow->setObjectName(QStringLiteral("shortcut.statusRow"));
    auto *statusLayout = new QHBoxLayout(m_statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    m_statusIcon = new QLabel(m_statusRow);
    m_statusIcon->setObjectName(QStringLiteral("shortcut.statusSymbol"));
    m_statusIcon->setAlignment(Qt::AlignTop);
    m_statusText = FormLabel::create(TextRole::body, m_statusRow);
    m_statusText->setObjectName(QStringLiteral("shortcut.status"));
    statusLayout->addWidget(m_statusIcon, 0, Qt::AlignTop);
    statusLayout->addWidget(m_statusText, 1);
    layout->addWidget(m_statusRow);

    auto *buttonRow = new QHBoxLayout;
    m_restoreButton = new QPushButton(this);
    m_restoreButton->setObjectName(QStringLiteral("shortcut.restoreButton"));
    connect(m_restoreButton, &QPushButton::clicked, this, [this] { applyAsDraft(m_standard); });
    m_retryButton = new QPushButton(this);
    m_retryButton->setObjectName(QStringLiteral("shortcut.retryButton"));
    // Sends the current binding and leaves the draft alone, so a combination being composed in the
    // key list survives another attempt.
    connect(m_retryButton, &QPushButton::clicked, this, [this] { emit applyRequested(m_current); });
    buttonRow->addWidget(m_restoreButton);
    buttonRow->addWidget(m_retryButton);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);

    m_closingNote = FormLabel::create(TextRole::formCaption, this);
    layout->addWidget(m_closingNote);

    connect(m_shortcut, &GlobalShortcut::statusChanged, this, &ShortcutSettingsSection::refresh);
    // Replaces the member's initial value, ShortcutBinding::standard, before refresh copies the
    // draft into the boxes and the picker.
    m_draft = m_current;
    refresh();
}

ShortcutSettingsSection::~ShortcutSettingsSection()
{
    // While the section is whole: the recorder's own destructor would report to a half-destroyed owner.
    finishRecording();
}

void ShortcutSettingsSection::setCurrent(const ShortcutBinding &current)
{
    // An unchanged binding leaves the draft as it is. If Ctrl+K is current and Ctrl+Shift+K is
    // composed, setCurrent(Ctrl+K) keeps Ctrl+Shift+K in the controls; a different binding would
    // replace it.
    if (current == m_current)
        return;
    m_current = current;
    m_draft = current;
    refresh();
}

void ShortcutSettingsSection::finishRecording()
{
    m_recorder->finishRecording();
}

void ShortcutSettingsSection::setDraftModifier(ShortcutModifiers flag, bool on)
{
    // Edits only the draft; nothing is sent until the Apply button is clicked. Clearing a flag
    // that the draft does not hold changes nothing.
    if (on)
        m_draft.modifiers.insert(flag);
    else if (m_draft.modifiers.contains(flag))
        m_draft.modifiers.remove(flag);
}

void ShortcutSettingsSection::applyAsDraft(const ShortcutBinding &binding)
{
    // The draft and controls are set before the signal because a directly connected owner may call
    // setCurrent while it is being emitted. That later value must win; assigning the draft after
    // the signal would overwrite it.
    m_draft = binding;
    applyDraftToControls();
    emit applyRequested(binding);
}

void ShortcutSettingsSection::applyDraftToControls()
{
    for (std::size_t i = 0; i < modifierBoxes.size(); ++i)
        m_modifierBoxes[i]->setChecked(m_draft.modifiers.contains(modifierBoxes[i].flag));
    // findData gives -1 for a code that the table lacks, which leaves the picker without a
    // selection. The draft keeps its code all the same, until the user picks another key.
    m_keyPicker->setCurrentIndex(m_keyPicker->findData(m_draft.keyCode));
}

void ShortcutSettingsSection::refresh()
{
    m_currentLabel->setText(L10n::tr("Current shortcut"));
    m_currentValue->setText(m_current.displayText());

    ShortcutRecorder recorder;
    recorder.value = m_current.displayText();
    // The group title is read here but not set, so after a language change the owner has to set
    // the new title before calling refresh for the recorder to get it.
    recorder.purpose = title();
    recorder.systemKeyCode = m_systemKeyCode;
    recorder.update(*m_recorder);

    m_recorderHint->setText(L10n::tr("Press a key with ⌘, ⌃, or ⌥. Both shortcuts are paused while recording."));
    m_disclosure->setText(L10n::tr("Choose keys from a list"));
    m_keyLabel->setText(L10n::tr("Key"));
    m_applyButton->setText(L10n::tr("Apply shortcut"));
    m_keyListHint->setText(L10n::tr("Use this list if macOS handles a key before it can be recorded."));
    applyDraftToControls();

    // m_shortcut becomes null if the shortcut is destroyed. That counts as having no message, so
    // the status row is hidden and the dereference below is not reached.
    const std::optional<QString> message = m_shortcut ? m_shortcut->message() : std::nullopt;
    m_statusRow->setVisible(message.has_value());
    if (message) {
        const bool isError = m_shortcut->isError();
        const QColor colour = TextStyle::colour(isError ? Tone::statusWarning : Tone::placeholder, palette());
        const std::optional<SymbolImage> symbol =
            SymbolImage::named(QString::fromLatin1(isError ? "exclamationmark.triangle" : "checkmark.circle"));
        // A symbol that cannot be found gives an empty pixmap, which also clears the icon of an
        // earlier status. The device pixel ratio is passed so that the 16-pixel side is drawn for
        // the screen's scale.
        m_statusIcon->setPixmap(symbol ? symbol->pixmap(statusSymbolSide, colour, devicePixelRatioF()) : QPixmap());
        m_statusIcon->setProperty("isError", isError);
        // Starts from the label's own palette so that only the text colour changes; the label then
        // has the same colour as the symbol.
        QPalette textPalette = m_statusText->palette();
        textPalette.setColor(QPalette::WindowText, colour);
        m_statusText->setPalette(textPalette);
        m_statusText->setText(*message);
    }

    m_restoreButton->setText(L10n::tr("Restore default %1$@", {m_standard.displayText()}));
    m_retryButton->setText(L10n::tr("Try again"));
    // Offered while the shortcut is not registered, and also when there is no shortcut object left
    // to ask.
    m_retryButton->setVisible(!m_shortcut || !m_shortcut->isRegistered());
    m_closingNote->setText(L10n::tr("If a shortcut cannot be registered, your setting stays unchanged. Some "
                                    "shortcuts used within other apps cannot be detected."));
}

// Changes can arrive while the constructor is still running. m_closingNote is the last control
// created, so once it is set refresh can use all of them. The palette that refresh sets belongs to
// the status label and not to this section, so it does not lead back here.
void ShortcutSettingsSection::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    // The status symbol is drawn in the palette's colours.
    if (event->type() == QEvent::PaletteChange && m_closingNote)
        refresh();
}

void ShortcutSettingsSection::showEvent(QShowEvent *event)
{
    // Not when the window comes back from being minimized: the composed keys are still wanted then.
    if (!event->spontaneous()) {
        // Drops a combination that was composed but not applied. Expanding the key list does not
        // come through here, since that show event goes to m_keyList and not to the section.
        m_draft = m_current;
        applyDraftToControls();
    }
    QGroupBox::showEvent(event);
}

} // namespace vantrel
