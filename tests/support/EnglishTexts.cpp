// The program's texts in English for one test, whatever the language of the machine running it.
#include "tests/support/EnglishTexts.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/shell/assembly/Translations.h"

namespace vantrel::test {

EnglishTexts::EnglishTexts()
{
    Translations::install();
    setLanguage(AppLanguagePreference::english);
    L10n::setUserDefaults(&defaults);
}

EnglishTexts::~EnglishTexts()
{
    L10n::setUserDefaults(nullptr);
    L10n::resetTables();
}

void EnglishTexts::setLanguage(AppLanguagePreference language)
{
    AppLanguageStore(defaults).save(language);
}

} // namespace vantrel::test
