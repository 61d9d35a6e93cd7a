// Ordering and searching names as a person expects in their language: numbers by value, case and accents ignored.
#include "Vantrel/launcher/model/LocalizedText.h"

#include <QLocale>

namespace vantrel {

namespace {

// Gives names two separate treatments, an ordering for display and a key for searching. Ordering
// needs an instance, because the constructor sets up the collator that compare() uses. Searching
// is static and never consults that collator: contains() passes both sides through searchKey() and
// looks for one key inside the other.
QLocale collationLocale()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

bool isDroppedMark(QChar::Category category, char32_t codePoint)
{
    // U+3099 and U+309A turn か into が and は into ぱ: for a Japanese reader they are letters.
    return category == QChar::Mark_NonSpacing && codePoint != 0x3099 && codePoint != 0x309A;
}

} // namespace

LocalizedText::LocalizedText() : m_collator(collationLocale())
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setIgnorePunctuation(false);
}

int LocalizedText::compare(const QString &a, const QString &b) const
{
    return m_collator.compare(a, b);
}

QString LocalizedText::searchKey(const QString &text)
{
    QString prefix = text.left(searchedLength);
    // The cut may fall between the halves of a surrogate pair; dropping the lone high half leaves
    // 1023 units of well-formed text.
    if (prefix.size() == searchedLength && prefix.back().isHighSurrogate())
        prefix.chop(1);
    bool ascii = true;
    for (QChar c : prefix)
        ascii = ascii && c.unicode() < 0x80;
    // ASCII has no marks and nothing to decompose, so folding alone gives the key the long path
    // would.
    if (ascii)
        return prefix.toCaseFolded();

    const QString decomposed = prefix.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar unit = decomposed.at(i);
        char32_t codePoint = unit.unicode();
        qsizetype length = 1;
        if (unit.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(unit, decomposed.at(i + 1));
            length = 2;
        }
        if (!isDroppedMark(QChar::category(codePoint), codePoint))
            kept.append(decomposed.constData() + i, length);
        // The loop itself steps one unit; a pair needs one more.
        i += length - 1;
    }
    // Recomposing joins the kept voicing marks to their kana again.
    return kept.toCaseFolded().normalized(QString::NormalizationForm_C);
}

bool LocalizedText::contains(const QString &text, const QString &query)
{
    if (query.isEmpty())
        return true;
    return searchKey(text).contains(searchKey(query));
}

} // namespace vantrel
