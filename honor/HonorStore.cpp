#include "HonorStore.h"

#include "NarrowText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char s_szSection[] = "荣誉榜前10名";

// Long enough for another run's whole save; a lock left by a killed run is taken over at once.
const int s_nLockWaitMs = 5000;

// The profile is edited by hand as well as by us: anything that is not one text reads as none,
// and a text ends at its first NUL, as a profile string always did.
std::string ReadText(const QSettings& profile, const QString& key)
{
    const QVariant value = profile.value(key);
    if (value.typeId() != QMetaType::QString) {
        return std::string();
    }
    QString text = value.toString();
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) {
        text.truncate(nul);
    }
    return text.toStdString();
}

int ReadInt(const QSettings& profile, const QString& key)
{
    bool ok = false;
    const int n = profile.value(key).toInt(&ok);
    return ok ? n : -1;
}

// Empty is judged on what the field would keep: a text that begins with a line break is none.
void CopyTextOrNone(char* field, std::size_t size, const std::string& text)
{
    const std::string line = OneLine(text);
    CopyText(field, size, line.empty() ? std::string_view(s_szNoneYet) : std::string_view(line));
}

bool SameRow(const CHonorRecord& a, const CHonorRecord& b)
{
    return a.m_nStageNo == b.m_nStageNo && a.m_nPoints == b.m_nPoints &&
           std::strcmp(a.m_szName, b.m_szName) == 0 && std::strcmp(a.m_szDate, b.m_szDate) == 0;
}

}  // namespace

QString CHonorStore::Location() const
{
    if (!m_strFile.isEmpty()) {
        return m_strFile;
    }
    // Where QSettings keeps the user's file of Quillmoss/brinefall. Named directly, so that no
    // organization-wide or system-wide file is read in with it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quillmoss/brinefall.conf");
}

bool CHonorStore::ReadStored(CHonorRoll& roll)
{
    for (CHonorRecord& row : roll) {
        row = CHonorRecord();
    }
    const QString file = Location();
    const auto tell = [this, &file](const char* why) {
        if (!m_bToldUnreadable) {
            m_bToldUnreadable = true;
            std::fprintf(stderr, "brinefall: the honor roll in %s is not read: %s\n",
                         QFile::encodeName(file).constData(), why);
        }
    };
    // QSettings reads a file whole, and a FIFO or a device would never end.
    const QFileInfo info(file);
    if (info.exists() && !info.isFile()) {
        tell("it is not a file");
        return false;
    }
    if (info.exists() && info.size() > kMaxProfileBytes) {
        tell("it is too large");
        return false;
    }

    // QSettings keeps what it read of a path and trusts it while the file's size and time stamp
    // look unchanged, so another run's save of the same size within one tick of the file
    // system's clock would go unseen and its row be lost at our merge. A copy under a name of
    // its own is always read afresh.
    QTemporaryFile copy;
    QString readFrom = file;
    QFile source(file);
    if (info.exists() && source.open(QIODevice::ReadOnly) && copy.open()) {
        const QByteArray bytes = source.read(kMaxProfileBytes + 1);
        if (copy.write(bytes) == bytes.size() && copy.flush()) {
            readFrom = copy.fileName();
        }
    }
    QSettings profile(readFrom, QSettings::IniFormat);
    if (profile.status() == QSettings::AccessError) {
        tell("it cannot be opened");
    }
    profile.beginGroup(QString::fromUtf8(s_szSection));
    for (int i = 0; i < kHonorRows; ++i) {
        CHonorRecord& row = roll[i];
        CopyTextOrNone(row.m_szName, sizeof row.m_szName,
                       ReadText(profile, QStringLiteral("Name%1").arg(i)));
        const int stage = ReadInt(profile, QStringLiteral("Stage%1").arg(i));
        row.m_nStageNo = stage == -1 ? 1 : stage;
        const int points = ReadInt(profile, QStringLiteral("Points%1").arg(i));
        row.m_nPoints = points == -1 ? 0 : points;
        CopyTextOrNone(row.m_szDate, sizeof row.m_szDate,
                       ReadText(profile, QStringLiteral("Date%1").arg(i)));
    }
    return true;
}

void CHonorStore::Load(CHonorRoll& roll)
{
    ReadStored(roll);
    std::copy(roll, roll + kHonorRows, m_pStored);
}

bool CHonorStore::Save(CHonorRoll& roll)
{
    const QString file = Location();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Two runs saving at once must not both merge into the same old table. QSettings locks
    // only its own write, so the re-read and the merge take a lock of their own around it.
    QLockFile lock(file + QStringLiteral(".merge.lock"));
    if (!lock.tryLock(s_nLockWaitMs)) {
        return false;
    }

    CHonorRoll merged;
    const bool read = ReadStored(merged);
    // Rows of ours that the profile held when we last read or wrote it are not ours to add;
    // each stored row excuses one equal row, so a result equal to an old one still counts.
    bool excused[kHonorRows] = {};
    bool entered = false;
    for (const CHonorRecord& row : roll) {
        bool known = false;
        for (int k = 0; k < kHonorRows && !known; ++k) {
            if (!excused[k] && SameRow(row, m_pStored[k])) {
                excused[k] = known = true;
            }
        }
        if (known) {
            continue;
        }
        // Ours are taken from the top, so that of equal results the earlier stays above.
        const int r = FindHonorPlace(merged, row.m_nPoints);
        if (r >= 0) {
            EnterHonorResult(merged, r, row.m_szName, row.m_nStageNo, row.m_nPoints, row.m_szDate);
            entered = true;
        }
    }

    if (!read && !entered) {
        // Nothing of ours to keep: a file we would not read stays as the user left it.
        return true;
    }
    if (!(read ? WriteFile(file, merged) : ReplaceRefused(merged))) {
        return false;
    }
    std::copy(merged, merged + kHonorRows, roll);
    std::copy(merged, merged + kHonorRows, m_pStored);
    return true;
}

bool CHonorStore::WriteFile(const QString& file, const CHonorRoll& roll) const
{
    QSettings profile(file, QSettings::IniFormat);
    profile.beginGroup(QString::fromUtf8(s_szSection));
    for (int i = 0; i < kHonorRows; ++i) {
        const CHonorRecord& row = roll[i];
        profile.setValue(QStringLiteral("Name%1").arg(i), QString::fromUtf8(row.m_szName));
        profile.setValue(QStringLiteral("Stage%1").arg(i), row.m_nStageNo);
        profile.setValue(QStringLiteral("Points%1").arg(i), row.m_nPoints);
        profile.setValue(QStringLiteral("Date%1").arg(i), QString::fromUtf8(row.m_szDate));
    }
    profile.endGroup();
    profile.sync();
    // A format error belongs to the old file's reading; the new file has replaced it.
    return profile.status() != QSettings::AccessError;
}

// A file that was not read is replaced whole: QSettings would read it first to keep its other
// values.
bool CHonorStore::ReplaceRefused(const CHonorRoll& roll) const
{
    const QString file = Location();
    const QString fresh = file + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!WriteFile(fresh, roll)) {
        QFile::remove(fresh);
        return false;
    }
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(fresh);
        return false;
    }
    return true;
}
