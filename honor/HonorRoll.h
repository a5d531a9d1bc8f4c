// The top-ten table and the rules that change it. No toolkit: text is UTF-8.
#pragma once

#include <string>
#include <string_view>

enum {
    kHonorRows = 10,
    kNameLimit = 12,  // narrow-encoding bytes the name entry accepts
};

// The placeholder of a row, or of a stored text, that holds nothing yet.
extern const char s_szNoneYet[];

class CHonorRecord {
public:
    // The widest accepted name is six characters outside ASCII, each up to four UTF-8 bytes.
    enum { kNameSize = kNameLimit / 2 * 4 + 1, kDateSize = 12 };

    CHonorRecord();
    CHonorRecord(const CHonorRecord&) = default;
    CHonorRecord& operator=(const CHonorRecord&) = default;
    virtual ~CHonorRecord() = default;

    char m_szName[kNameSize];
    int m_nStageNo = 1;
    int m_nPoints = 0;
    char m_szDate[kDateSize];
};

using CHonorRoll = CHonorRecord[kHonorRows];

// The row a result of score points takes (below every equal result), or -1 when it does not
// beat the last row.
int FindHonorPlace(const CHonorRoll& roll, int score);

// Moves rows r..8 down one place (the last row is lost) and fills row r.
void EnterHonorResult(CHonorRoll& roll, int r, std::string_view name, int stageNo, int points,
                      std::string_view date);

// DD/MM/YYYY.
std::string FormatHonorDate(int day, int month, int year);
