/*
 * Keeps the encoded bytes of recorded games, and proves a replay by decoding it and playing it
 * again in a fresh session. Encoded games gather in m_files and, with a folder set, also go to
 * disk. VerifyReplay turns bytes into an exit code and one line of text; VerifyReplayFile adds the
 * reading and picks the stream to print to.
 */
#include "Replays.h"

#include "session/ReplayPlayer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <ostream>
#include <sstream>

std::string CReplayCollector::Date()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

void CReplayCollector::OnGameRecorded(CReplay& replay)
{
    m_files.push_back(EncodeReplay(replay));
    if (m_strFolder.empty()) {
        return;
    }
    char name[32];
    // The game is already in m_files here, so the first file is number 0001. The number grows past
    // four digits when it must: even with 20 digits the name takes 31 of the 32 bytes.
    std::snprintf(name, sizeof name, "/game-%04zu.bfr", m_files.size());
    std::ofstream file(m_strFolder + name, std::ios::binary | std::ios::trunc);
    file << m_files.back();
    // Closing flushes what is still buffered, so a write error may show in the stream state only
    // after it. A file that could not be opened sets the flag too, and once set it stays set.
    file.close();
    m_bWriteFailed = m_bWriteFailed || !file;
}

namespace {

const char* EndingName(EEnding ending)
{
    switch (ending) {
    case EEnding::GameOver:
        return "game-over";
    case EEnding::End:
        return "ended";
    default:
        return "abandoned";
    }
}

}  // namespace

CVerification VerifyReplay(const std::string& bytes)
{
    // v starts as kUnreadable, so the early returns need only fill in the reason.
    CVerification v;
    CReplay replay;
    std::string reason;
    if (DecodeReplay(bytes, replay, reason) != EReplayRead::Ok) {
        v.strLine = reason;
        return v;
    }
    CSessionCanvas canvas;
    CSessionPorts ports;
    CGameSession session(canvas, ports);
    CReplayPlayer player(session, replay);
    if (!player.Start(reason)) {
        v.strLine = reason;
        return v;
    }
    player.Run();
    const CReplayResult& r = replay.m_result;
    std::ostringstream line;
    // The points and stage are compared only when Verified() holds; otherwise the failed tick is
    // what gets reported.
    if (!player.Verified()) {
        v.nExit = CVerification::kDiffers;
        v.nTick = player.FailedTick();
        line << "differs at tick " << v.nTick << ": " << player.Failure();
    } else if (player.FinalPoints() != r.m_nPoints || player.FinalStage() != r.m_nStage) {
        // The digests hold, so the file's result line was written by something else.
        v.nExit = CVerification::kDiffers;
        v.nTick = player.Ticks();
        line << "differs at tick " << v.nTick << ": the game made " << player.FinalPoints()
             << " points at stage " << player.FinalStage() << ", the file claims " << r.m_nPoints
             << " at stage " << r.m_nStage;
    } else {
        v.nExit = CVerification::kVerified;
        line << "verified points=" << r.m_nPoints << " stage=" << r.m_nStage
             << " ticks=" << r.m_nTicks << " ending=" << EndingName(r.m_ending) << " name=\""
             << r.m_strName << "\" rules=" << replay.m_nRules << " program=" << replay.m_strProgram
             << " date=" << replay.m_strDate;
    }
    v.strLine = line.str();
    return v;
}

int VerifyReplayFile(const std::string& path, std::ostream& out, std::ostream& err)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        err << "brinefall-sim: cannot read " << path << ": " << std::strerror(errno) << "\n";
        return CVerification::kUnreadable;
    }
    // One byte past the limit is enough to know the file is too large.
    std::string bytes(static_cast<std::size_t>(kMaxReplayBytes) + 1, '\0');
    // A file shorter than the buffer sets eofbit and failbit here, which is the normal case. So
    // gcount() gives the real length, and only badbit counts as a read error.
    file.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    if (file.bad()) {
        err << "brinefall-sim: cannot read " << path << "\n";
        return CVerification::kUnreadable;
    }
    const CVerification v = VerifyReplay(bytes);
    if (v.nExit == CVerification::kUnreadable) {
        err << "brinefall-sim: " << path << ": " << v.strLine << "\n";
    } else {
        out << v.strLine << "\n";
    }
    return v.nExit;
}
