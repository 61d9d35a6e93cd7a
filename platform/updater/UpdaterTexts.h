// The updater's user-visible texts: English keys with "%1$@" placeholders, put into the interface
// language by a hook the application injects (the platform layer cannot reach the translations).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vantrel {

class UpdaterTextKey;
consteval UpdaterTextKey updaterText(const char *english);

// An English key, made only by updaterText with a string literal: the translation check finds every
// one by that call, so no updater text ships without a Japanese entry.
class UpdaterTextKey final {
public:
    const char *english() const { return m_english; }

private:
    friend consteval UpdaterTextKey updaterText(const char *english);
    explicit consteval UpdaterTextKey(const char *english) : m_english(english) {}
    const char *m_english;
};

consteval UpdaterTextKey updaterText(const char *english)
{
    return UpdaterTextKey(english);
}

class UpdaterTexts final {
public:
    // The text for an English key in the interface language, its placeholders filled.
    using Translate = std::function<QString(const QString &key, const QStringList &arguments)>;

    // Empty: the English key with its placeholders filled.
    explicit UpdaterTexts(Translate translate = {});

    QString operator()(UpdaterTextKey key, const QStringList &arguments = {}) const;

private:
    Translate m_translate;
};

} // namespace vantrel
