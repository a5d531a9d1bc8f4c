/*
 * Keeps finished games as files in one folder, with a tab-separated text beside them that ties
 * honor-roll rows to replays. SetEntry may announce a result first; OnGameRecorded then writes the
 * replay, rebuilds the links and prunes old games, in that order, and uses the entry up. ReplayFor
 * goes the other way, from a row through the links to a path. Links are not held in memory: they
 * are read from disk on each use and matched against the live table behind m_rows.
 */
#include "ReplayStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const kLinksName = "honor-links";
// Prefix and suffix serve three places that must agree: the names NewName makes, the check on
// names read from the links, and the pattern Prune deletes by. The links file fits neither, so
// pruning cannot pick it.
const char* const kPrefix = "game-";
const char* const kSuffix = ".bfr";
// The links name at most a few dozen files; a larger file was not written by us.
const qint64 kMaxLinksBytes = 64 * 1024;

// write may take fewer bytes than asked: of 10 bytes with 4 taken, the next round offers the
// remaining 6. An interrupted call is repeated; on any other error errno is left for the caller.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

CReplayStore::CReplayStore(const CHonorRoll& rows) : CReplayStore(rows, UserFolder()) {}

// m_rows is a reference, so the roll must outlive the store, and later changes to it are seen
// here. The folder is not created until the first Write.
CReplayStore::CReplayStore(const CHonorRoll& rows, QString folder)
    : m_rows(rows), m_strFolder(std::move(folder))
{
}

QString CReplayStore::UserFolder()
{
    // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable reads as an empty string, which is not absolute, so it takes the home
    // folder too.
    const QString base =
        QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base) + QStringLiteral("/Quillmoss/brinefall/replays");
}

std::string CReplayStore::Date()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

// One flag covers every message: after a failed replay write, a later failure to write the links
// is silent as well.
void CReplayStore::Tell(const QString& what)
{
    // A full disk would say it after every game: once a run is enough.
    if (!m_bTold) {
        m_bTold = true;
        std::fprintf(stderr, "brinefall: %s\n", what.toLocal8Bit().constData());
    }
}

QString CReplayStore::NewName() const
{
    // Fixed-width fields from the year down to the millisecond make name order equal time order,
    // which Prune relies on. UTC keeps a daylight-saving change from turning that order back.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    for (int n = 0;; ++n) {
        // The number keeps the names of one millisecond in the order they were made.
        const QString name = QString::fromLatin1(kPrefix) + stamp +
                             QStringLiteral("-%1").arg(n, 3, 10, QLatin1Char('0')) +
                             QString::fromLatin1(kSuffix);
        // Write renames over an existing target, so a name already taken would cost an older game:
        // if -000 exists, -001 is tried.
        if (!QFileInfo::exists(m_strFolder + u'/' + name)) {
            return name;
        }
    }
}

// Beside and renamed: a reader never sees half a file, and a failure leaves nothing behind.
bool CReplayStore::Write(const QString& name, const std::string& bytes, QString& why) const
{
    if (!QDir().mkpath(m_strFolder)) {
        why = QStringLiteral("cannot make the folder %1").arg(m_strFolder);
        return false;
    }
    const QByteArray target = QFile::encodeName(m_strFolder + u'/' + name);
    // The part file sits in the same folder, hence on the same file system, where rename replaces
    // the target in one step.
    const QByteArray part = target + ".part";
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Synced before the rename; otherwise a crash could leave the final name on a file whose
    // contents never reached the disk.
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    const int error = errno;
    // close stands first in the condition so that the descriptor is released even when writing has
    // failed.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(part.constData(), target.constData()) != 0) {
        ok = false;
    }
    if (!ok) {
        ::unlink(part.constData());
        why = QString::fromLocal8Bit(std::strerror(error ? error : errno));
    }
    return ok;
}

// Rows carry no id, so all four values together identify one. Rows equal in all four share the
// first link that matches and still has its file.
bool CReplayStore::Matches(const CLink& link, const CHonorRecord& row)
{
    return link.nPoints == row.m_nPoints && link.nStage == row.m_nStageNo &&
           link.strDate == row.m_szDate && link.strName == row.m_szName;
}

// One line a link: points, stage, date, name (percent-encoded), file; anything else is skipped.
std::vector<CReplayStore::CLink> CReplayStore::ReadLinks() const
{
    std::vector<CLink> links;
    QFile file(m_strFolder + u'/' + QString::fromLatin1(kLinksName));
    // A missing, unreadable or oversized file counts as having no links, not as an error.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLinksBytes) {
        return links;
    }
    const QList<QByteArray> lines = file.read(kMaxLinksBytes).split('\n');
    for (const QByteArray& line : lines) {
        // Names and dates are percent-encoded, so a tab or line break inside them cannot split a
        // line. The empty piece after the last line break has one field and is skipped here.
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 5) {
            continue;
        }
        CLink link;
        bool okPoints = false, okStage = false;
        link.nPoints = f[0].toInt(&okPoints);
        link.nStage = f[1].toInt(&okStage);
        link.strDate = QByteArray::fromPercentEncoding(f[2]).toStdString();
        link.strName = QByteArray::fromPercentEncoding(f[3]).toStdString();
        link.strFile = QString::fromUtf8(f[4]);
        // A file of this folder, by a name we give.
        if (okPoints && okStage && link.strFile.startsWith(QLatin1String(kPrefix)) &&
            link.strFile.endsWith(QLatin1String(kSuffix)) && !link.strFile.contains(u'/')) {
            links.push_back(std::move(link));
        }
    }
    return links;
}

bool CReplayStore::WriteLinks(const std::vector<CLink>& links) const
{
    std::string text;
    for (const CLink& l : links) {
        // A name "A B" is stored as A%20B. The file name goes in as it is, since NewName builds it
        // from letters, digits, hyphens and a dot.
        text += std::to_string(l.nPoints) + '\t' + std::to_string(l.nStage) + '\t' +
                QByteArray::fromStdString(l.strDate).toPercentEncoding().toStdString() + '\t' +
                QByteArray::fromStdString(l.strName).toPercentEncoding().toStdString() + '\t' +
                l.strFile.toStdString() + '\n';
    }
    QString why;
    return Write(QString::fromLatin1(kLinksName), text, why);
}

void CReplayStore::Prune(const std::vector<CLink>& links) const
{
    QStringList games = QDir(m_strFolder).entryList(
        {QString::fromLatin1(kPrefix) + u'*' + QString::fromLatin1(kSuffix)}, QDir::Files,
        QDir::Name);
    // The names sort by time: the last ones are the newest.
    const int keepFrom = std::max(0, static_cast<int>(games.size()) - kKeptGames);
    for (int i = 0; i < keepFrom; ++i) {
        const QString& name = games[i];
        const bool linked = std::any_of(links.begin(), links.end(),
                                        [&](const CLink& l) { return l.strFile == name; });
        if (!linked) {
            QFile::remove(m_strFolder + u'/' + name);
        }
    }
}

void CReplayStore::OnGameRecorded(CReplay& replay)
{
    // The entry counts only if points and stage agree with the finished game, so one left from a
    // different result does not lend this replay its name.
    const bool entered = m_oEntry && m_oEntry->m_nPoints == replay.m_result.m_nPoints &&
                         m_oEntry->m_nStageNo == replay.m_result.m_nStage;
    if (entered) {
        // Must come before EncodeReplay, or the name would be missing from the written file.
        replay.m_result.m_strName = m_oEntry->m_szName;
    }
    const std::string bytes = EncodeReplay(replay);
    const QString name = NewName();
    QString why;
    if (!Write(name, bytes, why)) {
        // Dropped on failure too, so that it cannot attach to the next game. Links and older
        // replays stay untouched.
        m_oEntry.reset();
        Tell(QStringLiteral("cannot write the replay to %1 (%2); the game is not kept")
                 .arg(m_strFolder, why));
        return;
    }
    // Only the rows still in the table keep their links.
    std::vector<CLink> links;
    for (CLink& l : ReadLinks()) {
        if (std::any_of(std::begin(m_rows), std::end(m_rows),
                        [&](const CHonorRecord& row) { return Matches(l, row); })) {
            links.push_back(std::move(l));
        }
    }
    if (entered) {
        CLink link;
        link.nPoints = m_oEntry->m_nPoints;
        link.nStage = m_oEntry->m_nStageNo;
        link.strDate = m_oEntry->m_szDate;
        link.strName = m_oEntry->m_szName;
        link.strFile = name;
        links.push_back(std::move(link));
    }
    m_oEntry.reset();
    // Without new links on disk nothing is pruned: the old links file still stands, and Prune,
    // judging by the new list, could delete replays it names.
    if (!WriteLinks(links)) {
        Tell(QStringLiteral("cannot write the honor roll's replay links in %1").arg(m_strFolder));
        return;
    }
    Prune(links);
}

QString CReplayStore::ReplayFor(const CHonorRecord& row) const
{
    for (const CLink& l : ReadLinks()) {
        if (Matches(l, row)) {
            const QString path = m_strFolder + u'/' + l.strFile;
            // A link whose file is gone is passed over and the search goes on; with no match left
            // the result is empty.
            if (QFileInfo::exists(path)) {
                return path;
            }
        }
    }
    return QString();
}
