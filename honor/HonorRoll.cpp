/*
 * Finds a score's place in the table, inserts a result there and formats its date. FindHonorPlace
 * relies on rows sorted by falling points, and EnterHonorResult ignores its -1.
 */
#include "HonorRoll.h"

#include "NarrowText.h"

#include <cstdio>

const char s_szNoneYet[] = "暂无";

CHonorRecord::CHonorRecord()
{
    CopyText(m_szName, s_szNoneYet);
    CopyText(m_szDate, s_szNoneYet);
}

int FindHonorPlace(const CHonorRoll& roll, int score)
{
    if (score <= roll[kHonorRows - 1].m_nPoints) {
        return -1;
    }
    // Scanning upward stops at the lowest equal or better row: 45 against 50, 40 gives place 1.
    for (int i = kHonorRows - 2; i >= 0; --i) {
        if (roll[i].m_nPoints >= score) {
            return i + 1;
        }
    }
    return 0;
}

void EnterHonorResult(CHonorRoll& roll, int r, std::string_view name, int stageNo, int points,
                      std::string_view date)
{
    if (r < 0 || r >= kHonorRows) {
        return;
    }
    // Bottom row first, so no row is overwritten before it has been copied down.
    for (int k = kHonorRows - 2; k >= r; --k) {
        roll[k + 1] = roll[k];
    }
    CHonorRecord& row = roll[r];
    CopyText(row.m_szName, name);
    row.m_nStageNo = stageNo;
    row.m_nPoints = points;
    CopyText(row.m_szDate, date);
}

std::string FormatHonorDate(int day, int month, int year)
{
    char text[CHonorRecord::kDateSize * 3];
    std::snprintf(text, sizeof text, "%.2d/%.2d/%d", day, month, year);
    return text;
}
