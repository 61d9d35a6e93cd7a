// User defaults in a settings file: every change is written to disk before the call returns.
#pragma once

#include "core/UserDefaults.h"

#include <memory>

class QSettings;

namespace vantrel {

// An INI file written through QSettings. Each value is stored as tagged bytes ("data:",
// "string:" with UTF-8, "list:" with a JSON array of strings), because the INI format alone
// turns a list of one string into a string and an empty list into nothing. A value that does
// not decode (edited by hand, truncated) reads as absent.
class SettingsFileUserDefaults final : public UserDefaults {
public:
    explicit SettingsFileUserDefaults(const QString &filePath);
    ~SettingsFileUserDefaults() override;
    SettingsFileUserDefaults(const SettingsFileUserDefaults &) = delete;
    SettingsFileUserDefaults &operator=(const SettingsFileUserDefaults &) = delete;

    // $XDG_CONFIG_HOME/Vantrel/Vantrel.conf (~/.config when the variable is unset).
    static QString defaultFilePath();

    QString filePath() const;

    static QByteArray encode(const UserDefaultsValue &value);
    static std::optional<UserDefaultsValue> decode(const QByteArray &stored);

private:
    std::optional<UserDefaultsValue> readValue(const QString &key) const override;
    void writeValue(const QString &key, const UserDefaultsValue &value) override;
    void removeValue(const QString &key) override;

    std::unique_ptr<QSettings> m_settings;
};

} // namespace vantrel
