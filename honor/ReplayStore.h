// The recorded games in the data folder ($XDG_DATA_HOME/Quillmoss/brinefall/replays, by default
// ~/.local/share/...): each game a file of its own, written beside and renamed into place; the
// honor-roll rows linked to theirs in a file of the folder, so that the profile's honor-roll
// section stays exactly as it is. Kept: the rows' replays and the last 20 games'.
#pragma once

#include "HonorRoll.h"

#include "session/Recorder.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class CReplayStore : public CReplaySink {
public:
    enum { kKeptGames = 20 };

    // The rows whose replays are kept; the folder from the environment.
    explicit CReplayStore(const CHonorRoll& rows);
    CReplayStore(const CHonorRoll& rows, QString folder);

    static QString UserFolder();
    const QString& Folder() const { return m_strFolder; }

    // The result entered for the game now ending; its replay gets the name and the row's link.
    void SetEntry(const CHonorRecord& row) { m_oEntry = row; }

    std::string Date() override;
    void OnGameRecorded(CReplay& replay) override;

    // The replay of a row of the honor roll, or empty.
    QString ReplayFor(const CHonorRecord& row) const;

private:
    struct CLink {
        int nPoints = 0;
        int nStage = 0;
        std::string strDate;
        std::string strName;
        QString strFile;
    };

    bool Write(const QString& name, const std::string& bytes, QString& why) const;
    std::vector<CLink> ReadLinks() const;
    bool WriteLinks(const std::vector<CLink>& links) const;
    static bool Matches(const CLink& link, const CHonorRecord& row);
    void Prune(const std::vector<CLink>& links) const;
    QString NewName() const;
    void Tell(const QString& what);

    const CHonorRoll& m_rows;
    QString m_strFolder;
    std::optional<CHonorRecord> m_oEntry;
    bool m_bTold = false;
};
