// One system-wide hot key with an observable status; presses reach the owner on the main loop.
#pragma once

#include "core/ShortcutBinding.h"
#include "core/ShortcutRegistration.h"
#include "core/runtime/Executor.h"
#include "platform/HotKeys.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace vantrel {

// The hot-key modifier mask (HotKeyModifier) of a modifier set: command 0x100, shift 0x200,
// option 0x800, control 0x1000, the name kept from the interface that mask comes from; bits
// outside the four members are dropped.
std::uint32_t carbonFlags(ShortcutModifiers modifiers);

// A four-character code as the big-endian value of its ASCII letters.
constexpr std::uint32_t fourCharCode(const char (&code)[5])
{
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16
           | std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

// Every refusal keeps the combination registered before and is reported only through isError and
// message, announced together by statusChanged; nothing throws. Main thread only.
class GlobalShortcut final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isError READ isError NOTIFY statusChanged)
    Q_PROPERTY(std::optional<QString> message READ message NOTIFY statusChanged)

public:
    // The owners' four-character codes (HotKeyId::signature): the launcher shortcut's and the
    // display-chooser shortcut's presses are told apart by them.
    static constexpr std::uint32_t launcherSignature = fourCharCode("DLRT");
    static constexpr std::uint32_t displaySignature = fourCharCode("DLFS");

    GlobalShortcut(HotKeys &hotKeys, Executor &executor, std::uint32_t signature, QObject *parent = nullptr);
    // Gives the hot key and its handler back if unregister() was not called.
    ~GlobalShortcut() override;

    // Registers `binding`, refusing an invalid one, `excluding` (the other shortcut's binding)
    // and the system's own combinations. Returns 0, -50 (invalid), -9878 (taken) or the
    // platform's status. A success text is set only when `announce` is true.
    qint32 registerBinding(const ShortcutBinding &binding, const std::optional<ShortcutBinding> &excluding,
                           bool announce);
    // Releases the hot key while a new combination is recorded; presses are ignored meanwhile.
    void beginRecording();
    // Acquires the kept combination again; a failure becomes the status.
    void endRecording();
    // A failure text becomes the generic one in the current language; a success text goes.
    void refreshLanguage();
    // Releases the hot key and removes the press handler.
    void unregister();

    std::uint32_t signature() const { return m_signature; }
    const std::optional<QString> &message() const { return m_message; }
    bool isError() const { return m_isError; }
    bool isRecording() const { return m_recording; }
    // The combination in force (kept while recording); none before the first success.
    std::optional<ShortcutBinding> binding() const { return m_registration.binding(); }
    bool isRegistered() const { return m_registration.isRegistered(); }

    // Called on the main loop after a press, never inside the platform's callback.
    std::function<void()> onPress;

signals:
    // After every registration attempt, a failed restore and refreshLanguage(), also when the
    // values read as before: isError and message are in force by then.
    void statusChanged();

private:
    struct Token {
        HotKeys::HotKeyRef reference = 0;
        std::uint32_t id = 0;
    };

    bool isSystemShortcut(const ShortcutBinding &binding);
    int handlePress(HotKeyId id);
    bool holds(HotKeyId id) const;
    void setStatus(bool isError, std::optional<QString> message);

    HotKeys &m_hotKeys;
    Executor &m_executor;
    std::optional<HotKeys::HandlerRef> m_handler;
    std::uint32_t m_nextID = 1;
    bool m_recording = false;
    const std::uint32_t m_signature;
    std::optional<QString> m_message;
    bool m_isError = false;
    ShortcutRegistration<Token> m_registration;
};

} // namespace vantrel
