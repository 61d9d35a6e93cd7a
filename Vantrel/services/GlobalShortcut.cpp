// One system-wide hot key with an observable status; presses reach the owner on the main loop.
#include "Vantrel/services/GlobalShortcut.h"

#include "Vantrel/services/L10n.h"

#include <QPointer>

namespace vantrel {

// Turns a key combination into one platform hot key and passes its presses to the owner.
// registerBinding() screens a binding, installs the press handler if there is none, then has
// m_registration swap the combination through the two lambdas set up in the constructor. A press
// enters at handlePress(), which accepts it only when its signature and id match the current
// token, and posts a task that checks again before calling onPress. Recording suspends and resumes
// that same registration, and setStatus() publishes results to observers.
std::uint32_t carbonFlags(ShortcutModifiers modifiers)
{
    std::uint32_t flags = 0;
    if (modifiers.contains(ShortcutModifiers::command))
        flags |= HotKeyModifier::command;
    if (modifiers.contains(ShortcutModifiers::shift))
        flags |= HotKeyModifier::shift;
    if (modifiers.contains(ShortcutModifiers::option))
        flags |= HotKeyModifier::option;
    if (modifiers.contains(ShortcutModifiers::control))
        flags |= HotKeyModifier::control;
    return flags;
}

GlobalShortcut::GlobalShortcut(HotKeys &hotKeys, Executor &executor, std::uint32_t signature, QObject *parent)
    : QObject(parent),
      m_hotKeys(hotKeys),
      m_executor(executor),
      m_signature(signature),
      m_registration(
          [this](const ShortcutBinding &binding) {
              // Identifiers grow with every attempt, failed ones included, and are never reused.
              const std::uint32_t id = m_nextID++;
              HotKeys::HotKeyRef reference = 0;
              const int status = m_hotKeys.registerHotKey(binding.keyCode, carbonFlags(binding.modifiers),
                                                          {m_signature, id}, reference);
              ShortcutRegistration<Token>::Acquired acquired{status, std::nullopt};
              // The token depends on the reference, not on the status: 0 means that there is no
              // hot key to release later.
              if (reference != 0)
                  acquired.token = Token{reference, id};
              return acquired;
          },
          [this](Token token) { m_hotKeys.unregisterHotKey(token.reference); })
{
}

// The handler can be installed while no key is registered, for instance after a failed first
// registration, so either one alone is reason enough to clean up.
GlobalShortcut::~GlobalShortcut()
{
    // The platform would otherwise keep a handler and a hot key for an object that is gone.
    if (m_handler || m_registration.isRegistered())
        unregister();
}

qint32 GlobalShortcut::registerBinding(const ShortcutBinding &binding, const std::optional<ShortcutBinding> &excluding,
                                       bool announce)
{
    if (!binding.isValid()) {
        setStatus(true, L10n::tr("Combine ⌘, ⌃, or ⌥ with a letter, number, Space, arrow key, function key, "
                                 "or another supported key."));
        return HotKeyStatus::paramError;
    }
    if (excluding && *excluding == binding) {
        setStatus(true, L10n::tr("This combination is already used by the other Vantrel shortcut. "
                                 "Choose a different combination."));
        return HotKeyStatus::hotKeyExists;
    }
    // The combination already held here skips the system check, so setting it again is not refused
    // on account of a matching system entry.
    const bool ownCombination = m_registration.isRegistered() && m_registration.binding() == binding;
    if (!ownCombination && isSystemShortcut(binding)) {
        setStatus(true, L10n::tr("%1$@ is assigned to a macOS shortcut. Choose another combination.",
                                 {binding.displayText()}));
        return HotKeyStatus::hotKeyExists;
    }
    // One handler serves all later combinations and stays installed even when replace() fails. It
    // is in place before a key is acquired, so that no early press is missed.
    if (!m_handler) {
        // The pointer turns null when the object is destroyed, so a late callback answers
        // eventNotHandled instead of touching freed memory.
        QPointer<GlobalShortcut> self(this);
        HotKeys::HandlerRef reference = 0;
        const int status = m_hotKeys.installHandler(
            [self](HotKeyId id) { return self ? self->handlePress(id) : HotKeyStatus::eventNotHandled; }, reference);
        if (status != HotKeyStatus::noError) {
            setStatus(true, L10n::tr("Could not start shortcut registration (%1$@).", {QString::number(status)}));
            return status;
        }
        // Stored only after success, so a failed installation is tried again on the next call.
        m_handler = reference;
    }

    const qint32 status = m_registration.replace(binding);
    if (status == HotKeyStatus::noError) {
        // Without an announcement the message becomes empty, which also clears the text of an
        // earlier failure.
        setStatus(false,
                  announce ? std::optional(L10n::tr("Shortcut set to %1$@.", {binding.displayText()})) : std::nullopt);
        return status;
    }
    QString reason;
    if (status == HotKeyStatus::hotKeyExists)
        reason = L10n::tr("Another app is using this key combination.");
    else if (status == HotKeyStatus::keyUnavailable)
        reason = L10n::tr("The current keyboard layout has no key for this combination.");
    else
        reason = L10n::tr("Could not register this shortcut with macOS (%1$@). "
                          "Check shortcuts in System Settings and other apps.",
                          {QString::number(status)});
    setStatus(true, L10n::tr("%1$@: %2$@ Your setting has not changed.", {binding.displayText(), reason}));
    return status;
}

void GlobalShortcut::beginRecording()
{
    m_recording = true;
    m_registration.suspend();
}

void GlobalShortcut::endRecording()
{
    // Without a matching beginRecording() there is nothing to resume, and an extra call leaves the
    // status alone.
    if (!m_recording)
        return;
    m_recording = false;
    const qint32 status = m_registration.resume();
    if (status != HotKeyStatus::noError)
        setStatus(true, L10n::tr("Could not restore the previous shortcut (%1$@). Choose another combination "
                                 "in Settings.",
                                 {QString::number(status)}));
}

void GlobalShortcut::refreshLanguage()
{
    // The stored message is finished text, with its key and arguments already merged, so it cannot
    // be translated again. Only the error flag survives to choose the replacement.
    m_message = m_isError ? std::optional(L10n::tr("Could not register the shortcut. Choose another combination "
                                                   "in Settings."))
                          : std::nullopt;
    emit statusChanged();
}

void GlobalShortcut::unregister()
{
    m_registration.unregister();
    // The exchange empties m_handler first, so a second call removes nothing twice and a later
    // registerBinding() installs a new handler.
    if (const std::optional<HotKeys::HandlerRef> handler = std::exchange(m_handler, std::nullopt))
        m_hotKeys.removeHandler(*handler);
}

bool GlobalShortcut::isSystemShortcut(const ShortcutBinding &binding)
{
    const std::optional<std::vector<SymbolicHotKey>> symbolic = m_hotKeys.symbolicHotKeys();
    // If the system's list cannot be had, no conflict is assumed and registration goes ahead.
    if (!symbolic)
        return false;
    const std::uint32_t flags = carbonFlags(binding.modifiers);
    for (const SymbolicHotKey &key : *symbolic) {
        // The masks must be equal, not merely overlap: command alone (0x100) does not clash with
        // an entry for command and option (0x900) on the same key.
        if (key.enabled == true && key.keyCode == binding.keyCode && key.modifiers == flags)
            return true;
    }
    return false;
}

// Each attempt has its own id, so a press of a replaced combination no longer matches: after id 1
// gives way to id 2, a press still carrying 1 is dropped.
bool GlobalShortcut::holds(HotKeyId id) const
{
    const std::optional<Token> &token = m_registration.token();
    return id.signature == m_signature && token && token->id == id.id;
}

int GlobalShortcut::handlePress(HotKeyId id)
{
    if (!holds(id))
        return HotKeyStatus::eventNotHandled;
    // The owner runs on a later turn of the loop, and only if nothing changed meanwhile.
    m_executor.post([self = QPointer<GlobalShortcut>(this), id] {
        if (!self || self->m_recording || !self->holds(id))
            return;
        if (self->onPress)
            self->onPress();
    });
    // Reported before onPress has run, so nothing the owner does can affect the answer to the
    // platform.
    return HotKeyStatus::noError;
}

void GlobalShortcut::setStatus(bool isError, std::optional<QString> message)
{
    m_isError = isError;
    m_message = std::move(message);
    emit statusChanged();
}

} // namespace vantrel
