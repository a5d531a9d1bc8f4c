// The table in the per-user profile: section "荣誉榜前10名", values Name%d, Stage%d, Points%d and
// Date%d for the ten rows, integers stored as integers and texts as UTF-8 texts.
#pragma once

#include "HonorRoll.h"

#include <QString>

class CHonorStore {
public:
    // The user's profile of organization Quillmoss, application brinefall.
    CHonorStore() = default;
    // A profile file of its own, in the same format.
    explicit CHonorStore(QString fileName) : m_strFile(std::move(fileName)) {}

    // Absent, empty, -1 and unreadable values read as the placeholders; rows are taken as stored.
    void Load(CHonorRoll& roll) const;
    // False when the profile could not be written.
    bool Save(const CHonorRoll& roll) const;

    QString Location() const;

private:
    QString m_strFile;
};
