// The program's texts in English for one test, whatever the language of the machine running it.
#pragma once

#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"

namespace vantrel::test {

// While it lives, every text comes from the program's own tables in the language chosen in
// `defaults`: English, until a test chooses another. Afterwards the texts read no preference and
// serve their keys. One at a time: the texts are process-wide.
class EnglishTexts final {
public:
    EnglishTexts();
    ~EnglishTexts();
    EnglishTexts(const EnglishTexts &) = delete;
    EnglishTexts &operator=(const EnglishTexts &) = delete;

    void setLanguage(AppLanguagePreference language);

    // Where the language choice is kept; tests may keep their own values there too.
    MemoryUserDefaults defaults;
};

} // namespace vantrel::test
