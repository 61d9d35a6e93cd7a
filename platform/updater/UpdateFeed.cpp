// Reads the release feed (RSS with one signed enclosure per release) and picks the release to offer.
#include "platform/updater/UpdateFeed.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace vantrel::UpdateFeed {

namespace {

// Call this only once the reader has reported an error; without one it would still return the "not
// valid XML" message.
Failure xmlFailure(const QXmlStreamReader &reader, const UpdaterTexts &texts)
{
    // Text that simply stops before the root element is closed gets its own message, as that
    // points to an incomplete feed rather than a badly written one.
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return {texts(updaterText("The update feed ends too early; it may have been cut off."))};
    return {texts(updaterText("The update feed is not valid XML (line %1$@: %2$@)."),
                  {QString::number(reader.lineNumber()), reader.errorString().left(200)})};
}

// Feed text shown back to the user: one line, no control characters, bounded.
QString plainText(const QString &text, int maximum)
{
    // simplified() runs before the filter, so a newline or tab becomes a space; were control
    // characters dropped first, "one\ntwo" would turn into "onetwo".
    QString out;
    for (const QChar c : text.simplified()) {
        // Format characters include direction overrides and zero-width marks, which could make the
        // shown text read differently from what the feed holds.
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            out.append(c);
    }
    // One place is kept for the ellipsis so the result stays within the maximum: with 40, a text
    // of 50 characters becomes its first 39 plus the ellipsis.
    if (out.size() > maximum)
        out = out.left(maximum - 1) + QChar(0x2026);
    return out;
}

// A release's notes as shown: plain text only (notes that carry markup are left out rather than
// shown as tags), control characters dropped, at most a few blank lines in a row, bounded.
QString plainNotes(const QString &text)
{
    // Needs a letter, "/", "!" or "?" right after the "<", so "<b>" counts as markup while "a < b"
    // and "<3" stay ordinary text.
    static const QRegularExpression markup(QStringLiteral("<[A-Za-z/!?]"));
    static const QRegularExpression blankLines(QStringLiteral("\\n{3,}"));
    if (markup.match(text).hasMatch())
        return {};
    QString out;
    for (const QChar c : text) {
        // Newline and tab are control characters themselves, so they must be let through before
        // the category test. A carriage return is dropped, which turns "\r\n" into "\n".
        if (c == u'\n' || c == u'\t')
            out.append(c);
        else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            out.append(c);
    }
    // Trimming each line comes before the blank-line replacement, because lines of spaces would
    // otherwise break up the run: "a\n \n \nb" becomes "a\n\n\nb" and then "a\n\nb".
    QStringList lines = out.split(u'\n');
    for (QString &line : lines)
        line = line.trimmed();
    out = lines.join(u'\n').replace(blankLines, QStringLiteral("\n\n")).trimmed();
    if (out.size() > maximumNotesLength)
        out = out.left(maximumNotesLength - 1) + QChar(0x2026);
    return out;
}

// Requires no namespace, so a title element that an RSS extension defines in its own namespace is
// not taken for the release's title.
bool isPlain(const QXmlStreamReader &reader, QLatin1StringView name)
{
    return reader.name() == name && reader.namespaceUri().isEmpty();
}

// Compares the namespace address and not the prefix, so the feed may bind any prefix to it.
bool isOwn(const QXmlStreamReader &reader, QLatin1StringView name)
{
    return reader.name() == name && reader.namespaceUri() == QLatin1StringView(xmlNamespace);
}

// Attribute texts as they stand in the feed; validate() checks them. The flags tell an absent
// attribute from an empty one: no length means an unknown size, an empty length is refused.
struct Enclosure {
    QString url;
    QString length;
    bool hasLength = false;
    QString signature;
    bool hasSignature = false;
};

// An empty optional means the element did not occur, which differs from an element with empty
// text. Once set, duplicate stays set for the whole item.
struct RawItem {
    std::optional<QString> title;
    std::optional<QString> version;
    std::optional<QString> notes;
    std::optional<Enclosure> enclosure;
    bool duplicate = false;
};

// Expects the reader on the item's start tag and leaves it on the end tag. On an XML error it
// returns what it has so far, so the caller must look at hasError() before using the result.
RawItem readItem(QXmlStreamReader &reader)
{
    RawItem item;
    // Each branch has to consume its element up to the end tag; otherwise the next call would step
    // into that element's children or end the loop too early.
    while (reader.readNextStartElement()) {
        if (isPlain(reader, QLatin1StringView("title"))) {
            item.duplicate |= item.title.has_value();
            item.title = reader.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (isPlain(reader, QLatin1StringView("description"))) {
            item.duplicate |= item.notes.has_value();
            item.notes = reader.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (isOwn(reader, QLatin1StringView("version"))) {
            item.duplicate |= item.version.has_value();
            item.version = reader.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (isPlain(reader, QLatin1StringView("enclosure"))) {
            item.duplicate |= item.enclosure.has_value();
            // The attributes are copied before skipCurrentElement(), which moves the reader past
            // the start tag they belong to.
            const QXmlStreamAttributes attributes = reader.attributes();
            Enclosure enclosure;
            enclosure.url = attributes.value(QLatin1StringView("url")).toString();
            enclosure.hasLength = attributes.hasAttribute(QLatin1StringView("length"));
            enclosure.length = attributes.value(QLatin1StringView("length")).toString();
            const QString ns = QLatin1StringView(xmlNamespace);
            enclosure.hasSignature = attributes.hasAttribute(ns, QLatin1StringView("edSignature"));
            enclosure.signature = attributes.value(ns, QLatin1StringView("edSignature")).toString();
            item.enclosure = enclosure;
            reader.skipCurrentElement();
        } else {
            reader.skipCurrentElement();
        }
    }
    return item;
}

// Turns the raw texts into a Release or the first failure found. The number is the item's
// one-based place in the feed and serves only the messages.
std::variant<Release, Failure> validate(const RawItem &item, int number, const UpdaterTexts &texts)
{
    const QString n = QString::number(number);
    // readItem() keeps the last of two equal elements, so going on would mean choosing silently
    // between two contradicting values.
    if (item.duplicate)
        return Failure{
            texts(updaterText("Release %1$@ in the update feed lists a version, title, description or download twice."),
                  {n})};
    if (!item.version)
        return Failure{texts(updaterText("Release %1$@ in the update feed has no version."), {n})};
    const std::optional<QVersionNumber> version = parseVersion(item.version->trimmed());
    if (!version)
        return Failure{
            texts(updaterText("Release %1$@ in the update feed has a version that cannot be read: \"%2$@\"."),
                  {n, plainText(*item.version, 40)})};
    if (!item.enclosure)
        return Failure{texts(updaterText("Release %1$@ in the update feed has no download."), {n})};

    const Enclosure &enclosure = *item.enclosure;
    const QString urlText = enclosure.url.trimmed();
    const QUrl url(urlText, QUrl::StrictMode);
    if (urlText.size() > maximumUrlLength || !isSecureUrl(url))
        return Failure{texts(
            updaterText("Release %1$@ in the update feed has a download address that is not a secure (https) address."),
            {n})};

    // -1 stands for an unknown size, whether the attribute is absent or 0.
    qint64 length = -1;
    if (enclosure.hasLength) {
        bool ok = false;
        // The conversion fails on empty text, on trailing letters and on overflow. The limit
        // itself, 1073741824 bytes, is still accepted.
        const qint64 value = enclosure.length.trimmed().toLongLong(&ok);
        if (!ok || value < 0 || value > maximumDownloadBytes)
            return Failure{texts(updaterText("Release %1$@ in the update feed has an invalid download size."), {n})};
        length = value > 0 ? value : -1; // RSS writes 0 for an unknown size
    }

    // The strict mode refuses any character outside Base64 instead of skipping it, so a damaged
    // signature cannot decode to other bytes unnoticed.
    const auto decoded = QByteArray::fromBase64Encoding(enclosure.signature.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Checks the form alone; whether the signature fits the download can be told only with the key
    // and the file.
    if (!enclosure.hasSignature || !decoded || decoded.decoded.size() != signatureBytes)
        return Failure{texts(updaterText("Release %1$@ in the update feed has no valid signature."), {n})};

    Release release;
    release.version = *version;
    release.signature = decoded.decoded;
    // Written out from the parsed numbers, so "01.2" in the feed is shown as "1.2".
    release.update.version = version->toString();
    release.update.title = plainText(item.title.value_or(QString()), maximumTitleLength);
    release.update.notes = plainNotes(item.notes.value_or(QString()));
    release.update.downloadUrl = url;
    release.update.length = length;
    return release;
}

} // namespace

std::optional<QVersionNumber> parseVersion(const QString &text)
{
    // Nine digits at most keep each part within an int, as 999999999 is below 2147483647.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return QVersionNumber::fromString(text);
}

bool isSecureUrl(const QUrl &url)
{
    // "https://@host" still names an (empty) user.
    return url.isValid() && !url.isRelative()
           && url.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty()
           && url.userName().isEmpty() && url.password().isEmpty() && !url.authority().contains(u'@');
}

std::variant<std::vector<Release>, Failure> parse(const QByteArray &xml, const UpdaterTexts &texts)
{
    if (xml.size() > maximumFeedBytes)
        return Failure{
            texts(updaterText("The update feed is larger than %1$@ bytes."), {QString::number(maximumFeedBytes)})};

    // Caught ahead of the reader, which would report a blank body as a document that ended too
    // early and so suggest a cut-off feed.
    if (xml.trimmed().isEmpty())
        return Failure{texts(updaterText("The update feed is empty."))};

    QXmlStreamReader reader(xml);
    // Up to the root element: refuse document type declarations, so no entity is ever defined.
    while (!reader.atEnd() && !reader.isStartElement()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::DTD)
            return Failure{texts(updaterText("The update feed declares a document type, which is not allowed."))};
    }
    // The error comes first, since malformed text before the root would otherwise be reported as
    // an empty feed.
    if (reader.hasError())
        return xmlFailure(reader, texts);
    if (!reader.isStartElement())
        return Failure{texts(updaterText("The update feed is empty."))};
    if (!isPlain(reader, QLatin1StringView("rss")))
        return Failure{texts(updaterText("The update feed is not an RSS feed."))};

    std::vector<Release> releases;
    // Items of several channels go into one list in document order; other elements are skipped
    // with all their children.
    while (reader.readNextStartElement()) {
        if (!isPlain(reader, QLatin1StringView("channel"))) {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (!isPlain(reader, QLatin1StringView("item"))) {
                reader.skipCurrentElement();
                continue;
            }
            const RawItem item = readItem(reader);
            // Must precede validate(): an item broken off by an XML error would otherwise be
            // blamed for lacking a version or download.
            if (reader.hasError())
                return xmlFailure(reader, texts);
            // Every earlier item was accepted, so the list's size plus one is this item's place in
            // the feed.
            auto release = validate(item, int(releases.size()) + 1, texts);
            if (auto *failure = std::get_if<Failure>(&release))
                return *failure;
            releases.push_back(std::get<Release>(std::move(release)));
        }
    }
    // Whatever follows the root must still be well-formed (comments, whitespace).
    while (!reader.atEnd())
        reader.readNext();
    // The loops above also end on an error between items, so this check covers them as well as the
    // text after the root. A feed without items gives an empty list, not a failure.
    if (reader.hasError())
        return xmlFailure(reader, texts);
    return releases;
}

std::optional<Release> newestNewerThan(const std::vector<Release> &releases, const QVersionNumber &running)
{
    // QVersionNumber ranks 1.0 below 1.0.0; dropping trailing zeros makes them equal, so running
    // 1.0 is not offered 1.0.0.
    const QVersionNumber current = running.normalized();
    const Release *best = nullptr;
    for (const Release &release : releases) {
        const QVersionNumber v = release.version.normalized();
        // With 1.0.0 running and 0.9, 1.2.0, 1.1 in the feed, 0.9 fails the first test, 1.2.0
        // becomes best and 1.1 does not replace it.
        if (v > current && (!best || v > best->version.normalized()))
            best = &release;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

} // namespace vantrel::UpdateFeed
