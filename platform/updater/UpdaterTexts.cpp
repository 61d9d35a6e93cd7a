// The updater's user-visible texts: English keys with "%1$@" placeholders, put into the interface
// language by a hook the application injects (the platform layer cannot reach the translations).
#include "platform/updater/UpdaterTexts.h"

#include "core/PlaceholderText.h"

namespace vantrel {

UpdaterTexts::UpdaterTexts(Translate translate) : m_translate(std::move(translate))
{
}

QString UpdaterTexts::operator()(UpdaterTextKey key, const QStringList &arguments) const
{
    const QString english = QString::fromUtf8(key.english());
    return m_translate ? m_translate(english, arguments) : fillPlaceholders(english, arguments);
}

} // namespace vantrel
