// The table in the per-user profile: section "荣誉榜前10名", values Name%d, Stage%d, Points%d and
// Date%d for the ten rows, integers stored as integers and texts as UTF-8 texts.
#pragma once

#include "HonorRoll.h"
#include "ProfileFile.h"

#include <QString>

#include <cstdint>

class CHonorStore {
public:
    // A profile file larger than this is no profile of ours: only its start is read, and it
    // is kept beside under a new name when a save has something to add.
    static constexpr std::int64_t kMaxProfileBytes = CProfileFile::kMaxBytes;

    // The user's profile of organization Quillmoss, application brinefall.
    CHonorStore() = default;
    // A profile file of its own, in the same format.
    explicit CHonorStore(QString fileName) : m_strFile(std::move(fileName)) {}

    // Absent, empty, -1, out-of-range and unreadable values read as the placeholders; the rows
    // are sorted by points, equal ones keeping their stored order.
    void Load(CHonorRoll& roll);

    // Another run of the game may have entered results since our Load: the stored table is read
    // again and the rows this run added are entered into it by the entry rules, so that neither
    // run loses a row. On success the merged table is written and becomes roll. False when the
    // profile could not be written; roll is then left as it was. A name entered empty stays
    // blank in roll; it is stored empty and reads as the placeholder at the next start.
    bool Save(CHonorRoll& roll);

    // The profile's file name.
    QString Location() const;

private:
    QString m_strFile;
    // The table as it was last read from or written to the profile.
    CHonorRoll m_pStored;
    bool m_bToldUnreadable = false;
};
