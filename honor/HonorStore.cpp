#include "HonorStore.h"

#include "NarrowText.h"

#include <QSettings>
#include <QVariant>

#include <memory>

namespace {

const char s_szSection[] = "荣誉榜前10名";

std::unique_ptr<QSettings> OpenProfile(const QString& file)
{
    if (file.isEmpty()) {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QStringLiteral("Quillmoss"),
                                           QStringLiteral("brinefall"));
    }
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

// The profile is edited by hand as well as by us: anything that is not one text reads as none.
std::string ReadText(const QSettings& profile, const QString& key)
{
    const QVariant value = profile.value(key);
    if (value.typeId() != QMetaType::QString) {
        return std::string();
    }
    return value.toString().toStdString();
}

int ReadInt(const QSettings& profile, const QString& key)
{
    bool ok = false;
    const int n = profile.value(key).toInt(&ok);
    return ok ? n : -1;
}

void CopyTextOrNone(char* field, std::size_t size, const std::string& text)
{
    CopyText(field, size, text.empty() ? std::string_view(s_szNoneYet) : std::string_view(text));
}

}  // namespace

void CHonorStore::Load(CHonorRoll& roll) const
{
    const auto profile = OpenProfile(m_strFile);
    profile->beginGroup(QString::fromUtf8(s_szSection));
    for (int i = 0; i < kHonorRows; ++i) {
        CHonorRecord& row = roll[i];
        CopyTextOrNone(row.m_szName, sizeof row.m_szName,
                       ReadText(*profile, QStringLiteral("Name%1").arg(i)));
        const int stage = ReadInt(*profile, QStringLiteral("Stage%1").arg(i));
        row.m_nStageNo = stage == -1 ? 1 : stage;
        const int points = ReadInt(*profile, QStringLiteral("Points%1").arg(i));
        row.m_nPoints = points == -1 ? 0 : points;
        CopyTextOrNone(row.m_szDate, sizeof row.m_szDate,
                       ReadText(*profile, QStringLiteral("Date%1").arg(i)));
    }
}

bool CHonorStore::Save(const CHonorRoll& roll) const
{
    const auto profile = OpenProfile(m_strFile);
    profile->beginGroup(QString::fromUtf8(s_szSection));
    for (int i = 0; i < kHonorRows; ++i) {
        const CHonorRecord& row = roll[i];
        profile->setValue(QStringLiteral("Name%1").arg(i), QString::fromUtf8(row.m_szName));
        profile->setValue(QStringLiteral("Stage%1").arg(i), row.m_nStageNo);
        profile->setValue(QStringLiteral("Points%1").arg(i), row.m_nPoints);
        profile->setValue(QStringLiteral("Date%1").arg(i), QString::fromUtf8(row.m_szDate));
    }
    profile->endGroup();
    profile->sync();
    // A format error belongs to the old file's reading; the new file has replaced it.
    return profile->status() != QSettings::AccessError;
}

QString CHonorStore::Location() const
{
    return OpenProfile(m_strFile)->fileName();
}
