// The program's English and Japanese text tables, compiled into it and handed to the texts.
#include "Vantrel/shell/assembly/Translations.h"

#include "Vantrel/services/L10n.h"

#include <QTranslator>

#include <map>
#include <memory>

namespace vantrel::Translations {

namespace {

const char *const tableName = "Localizable";

// Loaded once; the tables handed to L10n share them.
const std::map<QString, std::shared_ptr<const QTranslator>> &builtInTables()
{
    static const std::map<QString, std::shared_ptr<const QTranslator>> tables = [] {
        std::map<QString, std::shared_ptr<const QTranslator>> loaded;
        for (const QString &code : L10n::languages()) {
            auto translator = std::make_shared<QTranslator>();
            if (translator->load(QStringLiteral(":/i18n/Vantrel_%1.qm").arg(code)))
                loaded.emplace(code, std::move(translator));
        }
        return loaded;
    }();
    return tables;
}

} // namespace

void install()
{
    for (const auto &[code, translator] : builtInTables()) {
        L10n::setTable(code, [translator](const QString &key) -> std::optional<QString> {
            const QString text = translator->translate(tableName, key.toUtf8().constData());
            return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        });
        // Qt's plural forms: the table picks the form for the count by its language's rules.
        L10n::setCountedTable(code, [translator](const QString &key, int count) -> std::optional<QString> {
            const QString text = translator->translate(tableName, key.toUtf8().constData(), nullptr, count);
            return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        });
    }
}

} // namespace vantrel::Translations
