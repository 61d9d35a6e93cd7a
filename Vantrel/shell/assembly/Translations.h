// The program's English and Japanese text tables, compiled into it and handed to the texts.
#pragma once

namespace vantrel::Translations {

// Installs the built-in "Localizable" tables as L10n's tables for "ja" and "en"; a table that
// cannot be loaded leaves its language serving the keys themselves. Installing again changes nothing.
void install();

} // namespace vantrel::Translations
