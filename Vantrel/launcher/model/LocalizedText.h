// Ordering and searching names as a person expects in their language: numbers by value, case and accents ignored.
#pragma once

#include <QCollator>
#include <QString>

namespace vantrel {

// Built once per listing or filter pass; main thread only.
class LocalizedText final {
public:
    // Collates in the user's locale (English where the process runs in the plain "C" locale, which
    // would otherwise order by code point).
    LocalizedText();

    // Negative, zero or positive: "App 2" before "App 10", "apple" equal to "Apple" for ordering.
    int compare(const QString &a, const QString &b) const;

    // Whether `text` contains `query`, ignoring case and diacritics ("cafe" finds "Café"). An empty
    // query is contained in every text.
    static bool contains(const QString &text, const QString &query);
    // The form both sides are compared in: compatibility-decomposed, combining marks dropped
    // (except the kana voicing marks, which change the letter), case-folded and recomposed.
    // Only the first searchedLength UTF-16 units count: Qt's normalization takes quadratic time,
    // and names and titles are other programs' data of any length.
    static QString searchKey(const QString &text);
    static constexpr qsizetype searchedLength = 1024;

private:
    QCollator m_collator;
};

} // namespace vantrel
