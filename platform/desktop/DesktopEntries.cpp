// The installed desktop files: an application's id, name and icon from its window's identity.
#include "platform/desktop/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace vantrel::desktop {

namespace {

// Larger files are no desktop entries; reading them whole would let one file cost any amount.
constexpr qint64 maxFileSize = 256 * 1024;

// A string value's escapes; a line break counts as a space, as names are shown on one line.
QString unescape(QStringView raw)
{
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // A backslash as the last character has nothing to escape and is kept as it stands.
        if (raw[i] != u'\\' || i + 1 == raw.size()) {
            text += raw[i];
            continue;
        }
        // Stepping over the escaped character keeps it from starting an escape of its own: a
        // doubled backslash followed by n gives one backslash and an n, not a space. An unknown
        // escape keeps both its characters, so the backslash before a quote in Exec= is still
        // there for execArguments.
        const QChar next = raw[++i];
        if (next == u's' || next == u'n' || next == u't' || next == u'r')
            text += u' ';
        else if (next == u'\\')
            text += u'\\';
        else
            text += QStringView(raw).mid(i - 1, 2);
    }
    return text;
}

// Exact and case-sensitive: "True" and "1" count as false.
bool isTrue(QStringView value)
{
    return value == u"true";
}

// "de_DE.UTF-8@euro" names the locale "de_DE@euro": the encoding plays no part in matching.
QString withoutEncoding(QString locale)
{
    // Dashes go first, so "de-DE" and "de_DE" end up as the same key.
    locale.replace(u'-', u'_');
    const qsizetype dot = locale.indexOf(u'.');
    if (dot < 0)
        return locale;
    // Searched from the dot on, so the modifier after the encoding survives: "sr_RS.UTF-8@latin"
    // is cut at the dot to "sr_RS" and gets "@latin" back.
    const qsizetype at = locale.indexOf(u'@', dot);
    return locale.left(dot) + (at < 0 ? QString() : locale.mid(at));
}

// Programs that run another one named in their arguments: a process running them says nothing
// about which application it is.
bool isLauncher(const QString &program)
{
    static const QStringList launchers = {
        QStringLiteral("sh"),      QStringLiteral("bash"), QStringLiteral("dash"),   QStringLiteral("env"),
        QStringLiteral("perl"),    QStringLiteral("ruby"), QStringLiteral("java"),   QStringLiteral("node"),
        QStringLiteral("gjs"),     QStringLiteral("mono"), QStringLiteral("wine"),   QStringLiteral("flatpak"),
        QStringLiteral("snap"),    QStringLiteral("sudo"), QStringLiteral("pkexec"), QStringLiteral("xdg-open"),
        QStringLiteral("exo-open")};
    // An empty name counts as a launcher, so callers treat "no program" and "a program that tells
    // nothing" alike. The prefix test covers versioned interpreters such as "python3.11".
    return program.isEmpty() || launchers.contains(program) || program.startsWith(QLatin1String("python"));
}

// Exec='s arguments after its quoting rules: a double-quoted argument may hold spaces, and a
// backslash in it escapes the next character.
QStringList execArguments(QStringView exec)
{
    QStringList arguments;
    QString current;
    // `any` records that an argument has begun, even an empty one: in `a  "" b` the double space
    // adds nothing, while the quotes add an empty argument between a and b.
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size())
                current += exec[++i];
            else if (c == u'"')
                quoted = false;
            else
                current += c;
        } else if (c == u' ' || c == u'\t') {
            if (any)
                arguments << current;
            current.clear();
            any = false;
            // Skips the `any = true` below, which would otherwise turn each separator into an
            // argument.
            continue;
        } else if (c == u'"') {
            quoted = true;
        } else {
            current += c;
        }
        any = true;
    }
    // The last argument has no space behind it to end it. Text after a quote that is not closed is
    // also taken here, as one argument.
    if (any)
        arguments << current;
    return arguments;
}

// The file name of the program an Exec= line starts, past `env` and its variables.
QString execProgram(QStringView exec)
{
    const QStringList arguments = execArguments(exec);
    qsizetype i = 0;
    // `env LANG=C /usr/bin/gimp %U` gives "gimp": `env` is passed, then its assignments and dashed
    // options, and the next argument is the program. A line with nothing after them gives an empty
    // string.
    if (i < arguments.size() && QFileInfo(arguments[i]).fileName() == u"env") {
        ++i;
        while (i < arguments.size() && (arguments[i].contains(u'=') || arguments[i].startsWith(u'-')))
            ++i;
    }
    return i < arguments.size() ? QFileInfo(arguments[i]).fileName() : QString();
}

// "org.gnome.Calculator" ends in "calculator"; an id without dots has no such segment.
QString lastSegment(const QString &id)
{
    const qsizetype dot = id.lastIndexOf(u'.');
    // Lower case because match() looks names up in lower case; an id that ends in a dot has no
    // segment either.
    return dot < 0 || dot + 1 == id.size() ? QString() : id.mid(dot + 1).toLower();
}

} // namespace

QString DesktopEntry::localizedName(const QString &language) const
{
    // parse() puts the keys of localizedNames through the same function, so both sides are spelled
    // alike.
    const QString locale = withoutEncoding(language);
    const qsizetype at = locale.indexOf(u'@');
    const QString modifier = at < 0 ? QString() : locale.mid(at);
    const QString langCountry = at < 0 ? locale : locale.left(at);
    const qsizetype underscore = langCountry.indexOf(u'_');
    const QString lang = underscore < 0 ? langCountry : langCountry.left(underscore);
    // From most to least specific: "sr_RS@latin" tries "sr_RS@latin", "sr_RS", "sr@latin" and
    // "sr", while "ja" tries only itself.
    QStringList candidates;
    if (underscore >= 0 && !modifier.isEmpty())
        candidates << langCountry + modifier;
    if (underscore >= 0)
        candidates << langCountry;
    if (!modifier.isEmpty())
        candidates << lang + modifier;
    candidates << lang;
    for (const QString &candidate : std::as_const(candidates)) {
        // An empty language leaves one empty candidate, which ends in plainName. A translation
        // that is present but empty is passed over too.
        if (candidate.isEmpty())
            continue;
        const auto it = localizedNames.constFind(candidate);
        if (it != localizedNames.constEnd() && !it->isEmpty())
            return *it;
    }
    return plainName;
}

QStringList DesktopEntries::defaultDataDirs()
{
    // The order is the precedence: load() lets an earlier folder's file win over a later one with
    // the same id.
    QStringList dirs;
    // Cleaned before comparing, so "/usr/share/" and "/usr/share" are listed once and not scanned
    // twice.
    const auto add = [&dirs](const QString &dir) {
        // Relative paths are invalid there and ignored.
        if (QDir::isAbsolutePath(dir) && !dirs.contains(QDir::cleanPath(dir)))
            dirs << QDir::cleanPath(dir);
    };
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    add(QDir::isAbsolutePath(home) ? home : QDir::homePath() + QLatin1String("/.local/share"));
    const QStringList systemDirs = qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts);
    // The defaults replace the variable only when it holds no absolute path at all.
    // "share:/opt/share" gives just /opt/share after the home folder, without /usr/share.
    const bool anyAbsolute =
        std::any_of(systemDirs.begin(), systemDirs.end(), [](const QString &dir) { return QDir::isAbsolutePath(dir); });
    for (const QString &dir :
         anyAbsolute ? systemDirs : QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")})
        add(dir);
    return dirs;
}

// Fills `entry` while reading, so after `malformed` it may be half written and has to be dropped.
// Pass a fresh entry: noDisplay is only ever switched on here, and id and path are left to the
// caller.
DesktopEntries::Parsed DesktopEntries::parse(const QByteArray &bytes, const QString &language, DesktopEntry &entry)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // Asked after the text has been converted to a QString, since the decoder notes errors during
    // that conversion. One invalid UTF-8 sequence rejects the whole file.
    if (decoder.hasError())
        return Parsed::malformed;
    bool inGroup = false;
    bool inMain = false;
    bool seenMain = false;
    bool hidden = false;
    QString type, exec, tryExec;
    for (QStringView rawLine : QStringView(text).split(u'\n')) {
        // Trimming also removes the carriage return of files with CRLF line ends.
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return Parsed::malformed;
            inGroup = true;
            inMain = line == u"[Desktop Entry]";
            if (inMain && seenMain)
                return Parsed::malformed; // the group twice
            seenMain = seenMain || inMain;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Comes before the test for the main group, so a line without a key or "=" in any group
        // rejects the file, as does a key ahead of the first group.
        if (eq <= 0 || !inGroup)
            return Parsed::malformed;
        // Other groups, such as those of desktop actions, have a Name and Exec of their own that
        // must not replace the application's.
        if (!inMain)
            continue;
        const QStringView key = line.left(eq).trimmed();
        const QStringView value = line.mid(eq + 1).trimmed();
        // A repeated key takes its last value, except NoDisplay and Hidden, which stay set once
        // true. For "Name[de_DE.UTF-8]", 17 characters long, mid(5, 11) cuts out the locale,
        // stored as "de_DE"; the size test leaves out "Name[]". Exec= is unescaped before its
        // quoting is read, as the two layers lie on top of each other.
        if (key == u"Type")
            type = value.toString();
        else if (key == u"NoDisplay")
            entry.noDisplay = entry.noDisplay || isTrue(value);
        else if (key == u"Hidden")
            hidden = hidden || isTrue(value);
        else if (key == u"Icon")
            entry.icon = unescape(value);
        else if (key == u"StartupWMClass")
            entry.startupWMClass = unescape(value);
        else if (key == u"Exec")
            exec = execProgram(unescape(value));
        else if (key == u"TryExec")
            tryExec = QFileInfo(unescape(value)).fileName();
        else if (key == u"DBusActivatable")
            entry.dbusActivatable = isTrue(value);
        else if (key == u"Name")
            entry.plainName = unescape(value);
        else if (key.startsWith(u"Name[") && key.endsWith(u']') && key.size() > 6)
            entry.localizedNames.insert(withoutEncoding(key.mid(5, key.size() - 6).toString()), unescape(value));
    }
    // Type and Name are required.
    if (!seenMain || type.isEmpty() || entry.plainName.isEmpty())
        return Parsed::malformed;
    entry.name = entry.localizedName(language);
    // `Exec=python3 app.py` with `TryExec=app` gives "app". When both are launchers or absent the
    // result is empty, and load() leaves the entry out of m_byExecutable.
    entry.executable = !isLauncher(exec) ? exec : !isLauncher(tryExec) ? tryExec : QString();
    entry.identifiesWindows = type == u"Application" && !hidden;
    // An application marked NoDisplay is `notShown` yet has identifiesWindows set, so load() goes
    // by that flag and takes only `malformed` from the result.
    return entry.identifiesWindows && !entry.noDisplay ? Parsed::application : Parsed::notShown;
}

DesktopEntries DesktopEntries::load(const QStringList &dataDirs, const QString &language)
{
    DesktopEntries entries;
    entries.m_dataDirs = dataDirs;
    for (const QString &dataDir : dataDirs) {
        const QString root = QDir(dataDir).filePath(QStringLiteral("applications"));
        QStringList paths;
        // The suffix is checked here: a name filter would compile a pattern for every folder.
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive))
                paths << path;
        }
        // The same order on every start, so the same window always finds the same entry.
        paths.sort();
        for (const QString &path : std::as_const(paths)) {
            // "kde/okular.desktop" below the root becomes "kde-okular". The suffix was checked
            // above in any case, so a fixed length can be cut off.
            QString id = QDir(root).relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            // Only files that parsed are in m_byId, so a malformed file leaves its id free for a
            // later folder. Two paths in one folder can also share an id, as "a-b.desktop" and
            // "a/b.desktop" do; the first in sorted order gets it.
            if (entries.m_byId.contains(id))
                continue; // an earlier folder overrides this one
            const QFileInfo info(path);
            QFile file(path);
            if (!info.isFile() || info.size() > maxFileSize || !file.open(QIODevice::ReadOnly))
                continue;
            DesktopEntry entry;
            entry.id = id;
            entry.path = info.absoluteFilePath();
            // The limit holds here as well, in case the file has grown since its size was taken.
            const Parsed parsed = parse(file.read(maxFileSize + 1), language, entry);
            if (parsed == Parsed::malformed)
                continue;
            // A hidden entry still shadows the same id in later folders.
            entries.m_byId.insert(id, entries.m_entries.size());
            entries.m_entries.push_back(entry);
            if (!entry.identifiesWindows) {
                // The empty id marks the slot as a mere placeholder: m_byId still holds the id,
                // and byId() answers null for it. The entry goes into none of the other tables, so
                // match() needs no such check there.
                entries.m_entries.back().id.clear();
                continue;
            }
            // The tables hold indexes because m_entries moves its elements as it grows, which
            // would leave pointers dangling.
            const std::size_t index = entries.m_entries.size() - 1;
            if (!entry.startupWMClass.isEmpty() && !entries.m_byWmClass.contains(entry.startupWMClass.toLower()))
                entries.m_byWmClass.insert(entry.startupWMClass.toLower(), index);
            // The first entry to claim a key keeps it, as with the ids. Executable names keep
            // their case, unlike the other keys, and match() compares them that way.
            for (const auto &[table, key] :
                 {std::pair{&entries.m_byLowerId, id.toLower()}, std::pair{&entries.m_byLastSegment, lastSegment(id)},
                  std::pair{&entries.m_byExecutable, entry.executable}})
                if (!key.isEmpty() && !table->contains(key))
                    table->insert(key, index);
        }
    }
    return entries;
}

DesktopEntries DesktopEntries::deferred(const QStringList &dataDirs, const QString &language)
{
    DesktopEntries entries;
    // Set at once, so dataDirs() can answer without reading any file.
    entries.m_dataDirs = dataDirs;
    entries.m_deferredLanguage = language;
    return entries;
}

void DesktopEntries::readIfDeferred() const
{
    if (!m_deferredLanguage)
        return;
    // The exchange clears the mark, so later calls return at once. The mark is an optional rather
    // than a string tested for emptiness, so an empty language still defers.
    DesktopEntries read = load(m_dataDirs, *std::exchange(m_deferredLanguage, std::nullopt));
    // Everything load() fills has to be moved over here; a new table left out would stay empty for
    // deferred entries only. m_dataDirs already has its value.
    m_entries = std::move(read.m_entries);
    m_byId = std::move(read.m_byId);
    m_byWmClass = std::move(read.m_byWmClass);
    m_byLowerId = std::move(read.m_byLowerId);
    m_byLastSegment = std::move(read.m_byLastSegment);
    m_byExecutable = std::move(read.m_byExecutable);
}

// Takes the id with or without its suffix and compares case-sensitively, unlike the m_byLowerId
// lookup in match(). The pointer leads into m_entries, so it must not outlive this object.
const DesktopEntry *DesktopEntries::byId(QString id) const
{
    readIfDeferred();
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(int(qstrlen(".desktop")));
    const auto it = m_byId.constFind(id);
    if (it == m_byId.constEnd() || m_entries[*it].id.isEmpty())
        return nullptr;
    return &m_entries[*it];
}

const DesktopEntry *DesktopEntries::match(const WindowIdentity &identity) const
{
    readIfDeferred();
    // An id that finds no entry is not final: the rules below still get their turn.
    if (!identity.gtkApplicationId.isEmpty())
        if (const auto *entry = byId(identity.gtkApplicationId))
            return entry;
    // The value may be a full path; its file name is enough, since byId() removes the suffix.
    if (!identity.kdeDesktopFile.isEmpty())
        if (const auto *entry = byId(QFileInfo(identity.kdeDesktopFile).fileName()))
            return entry;
    // Both names are tried on one table before the next table is used. So an instance that equals
    // some StartupWMClass wins over a class that equals a file id.
    for (const QHash<QString, std::size_t> *index : {&m_byWmClass, &m_byLowerId, &m_byLastSegment}) {
        for (const QString &name : {identity.wmClass, identity.wmInstance}) {
            if (name.isEmpty())
                continue;
            const auto it = index->constFind(name.toLower());
            if (it != index->constEnd())
                return &m_entries[*it];
        }
    }
    for (const QString &id : identity.sandboxIds)
        if (const auto *entry = byId(id))
            return entry;
    const QString program = QFileInfo(identity.executable).fileName();
    // An interpreter's name or an empty one ends the search without a match; parse() keeps the
    // same names out of DesktopEntry::executable.
    if (!isLauncher(program))
        if (const auto it = m_byExecutable.constFind(program); it != m_byExecutable.constEnd())
            return &m_entries[*it];
    return nullptr;
}

} // namespace vantrel::desktop
