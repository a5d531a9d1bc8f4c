// Recording the simulator's games and proving a replay by playing it again headless.
#pragma once

#include "session/Recorder.h"
#include "session/ReplayFile.h"

#include <iosfwd>
#include <string>
#include <vector>

// Keeps each recorded game, and writes it as DIR/game-0001.bfr, ... when given a folder.
class CReplayCollector : public CReplaySink {
public:
    explicit CReplayCollector(std::string folder = std::string()) : m_strFolder(std::move(folder)) {}
    std::string Date() override;
    void OnGameRecorded(CReplay& replay) override;

    std::vector<std::string> m_files;  // each game's encoded file, in order
    bool m_bWriteFailed = false;

private:
    std::string m_strFolder;
};

struct CVerification {
    enum { kVerified = 0, kDiffers = 1, kUnreadable = 2 };
    int nExit = kUnreadable;
    std::string strLine;  // what the verifier prints
    std::uint32_t nTick = 0;  // where it differs
};

// Plays the file's game again and compares every digest and the result.
CVerification VerifyReplay(const std::string& bytes);
// The file at path, read within the reader's limit; prints the line and gives the exit status.
int VerifyReplayFile(const std::string& path, std::ostream& out, std::ostream& err);
