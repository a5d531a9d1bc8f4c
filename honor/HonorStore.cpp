#include "HonorStore.h"

#include "NarrowText.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const s_szSection = CProfileDoc::kHonorSection;

std::string Key(const char* name, int row)
{
    return name + std::to_string(row);
}

// Empty is judged on what the field would keep: a text that begins with a line break is none.
// keepEmpty leaves a stored empty name empty, as this run entered it.
void CopyTextOrNone(char* field, std::size_t size, const std::optional<std::string>& text,
                    bool keepEmpty)
{
    const std::string line = text ? OneLine(*text) : std::string();
    if (line.empty() && !(keepEmpty && text)) {
        CopyText(field, size, s_szNoneYet);
    } else {
        CopyText(field, size, line);
    }
}

// Numbers out of their range read as the placeholder: a stage is 1..20, points are never
// negative, and neither is ever wrapped into range.
int ReadNumber(const CProfileDoc& doc, const std::string& key, int low, int high, int none)
{
    const std::optional<std::int64_t> n = doc.Integer(s_szSection, key);
    return n && *n >= low && *n <= high ? static_cast<int>(*n) : none;
}

void ReadRows(const CProfileDoc& doc, CHonorRoll& roll, bool keepEmptyNames)
{
    for (int i = 0; i < kHonorRows; ++i) {
        CHonorRecord& row = roll[i];
        CopyTextOrNone(row.m_szName, sizeof row.m_szName, doc.Text(s_szSection, Key("Name", i)),
                       keepEmptyNames);
        row.m_nStageNo = ReadNumber(doc, Key("Stage", i), 1, 20, 1);
        row.m_nPoints = ReadNumber(doc, Key("Points", i), 0, INT_MAX, 0);
        CopyTextOrNone(row.m_szDate, sizeof row.m_szDate, doc.Text(s_szSection, Key("Date", i)),
                       false);
    }
    // A hand-edited table may come in any order; the entry rules need it sorted.
    std::stable_sort(roll, roll + kHonorRows, [](const CHonorRecord& a, const CHonorRecord& b) {
        return a.m_nPoints > b.m_nPoints;
    });
}

void WriteRows(CProfileDoc& doc, const CHonorRoll& roll)
{
    std::vector<CProfileDoc::CValue> values;
    for (int i = 0; i < kHonorRows; ++i) {
        const CHonorRecord& row = roll[i];
        values.push_back({Key("Name", i), row.m_szName});
        values.push_back({Key("Stage", i), std::to_string(row.m_nStageNo)});
        values.push_back({Key("Points", i), std::to_string(row.m_nPoints)});
        values.push_back({Key("Date", i), row.m_szDate});
    }
    doc.Set(s_szSection, std::move(values));
}

// A stored empty name reads as the placeholder, so the two name the same row.
const char* NameOrNone(const char* name)
{
    return *name ? name : s_szNoneYet;
}

bool SameRow(const CHonorRecord& a, const CHonorRecord& b)
{
    return a.m_nStageNo == b.m_nStageNo && a.m_nPoints == b.m_nPoints &&
           std::strcmp(NameOrNone(a.m_szName), NameOrNone(b.m_szName)) == 0 &&
           std::strcmp(a.m_szDate, b.m_szDate) == 0;
}

}  // namespace

QString CHonorStore::Location() const
{
    return m_strFile.isEmpty() ? CProfileFile::UserProfile() : m_strFile;
}

void CHonorStore::Load(CHonorRoll& roll)
{
    const CProfileFile file(Location());
    file.RemoveLeftovers();
    CProfileFile::RemoveTempCopies();
    const CProfileFile::CRead read = file.Read();
    const char* why = read.state == CProfileFile::EState::NotAFile     ? "it is not a file"
                      : read.state == CProfileFile::EState::Unreadable ? "it cannot be opened"
                                                                       : nullptr;
    if (why && !m_bToldUnreadable) {
        m_bToldUnreadable = true;
        std::fprintf(stderr, "brinefall: the honor roll in %s is not read: %s\n",
                     QFile::encodeName(Location()).constData(), why);
    }
    ReadRows(read.doc, roll, false);
    std::copy(roll, roll + kHonorRows, m_pStored);
}

bool CHonorStore::Save(CHonorRoll& roll)
{
    CHonorRoll result;
    bool changed = false;
    // The re-read, the merge and the write happen under the profile's lock, so that two runs
    // saving at once never both merge into the same old table.
    const bool written = CProfileFile(Location()).Update([&](CProfileDoc& doc) {
        CHonorRoll merged;
        ReadRows(doc, merged, true);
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
        if (doc.Foreign() && !entered) {
            // Nothing of ours to keep: a file that is not ours stays as the user left it.
            return false;
        }
        WriteRows(doc, merged);
        // A name this run entered empty stays blank until the next start; any other stored
        // empty name reads as the placeholder, as it did at our Load.
        std::copy(merged, merged + kHonorRows, result);
        for (CHonorRecord& row : result) {
            const bool blankOfOurs = std::any_of(roll, roll + kHonorRows, [&row](const CHonorRecord& mine) {
                return !*mine.m_szName && SameRow(mine, row);
            });
            if (!*row.m_szName && !blankOfOurs) {
                CopyText(row.m_szName, s_szNoneYet);
            }
        }
        changed = true;
        return true;
    });
    if (!written) {
        return false;
    }
    if (changed) {
        std::copy(result, result + kHonorRows, roll);
        std::copy(result, result + kHonorRows, m_pStored);
    }
    return true;
}
