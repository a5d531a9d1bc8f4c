#include "HonorServices.h"

#include "HonorRollDlg.h"
#include "NameEntryDlg.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>

#include <cstdio>
#include <cstring>

void CHonorServices::LoadHonorRoll(CGameWorld& world)
{
    m_store.Load(m_pHonorRoll);
    world.m_nHighScore = m_pHonorRoll[0].m_nPoints;
    world.m_bHonorDirty = 0;
}

void CHonorServices::SaveHonorRoll(CGameWorld& world)
{
    if (world.m_bHonorDirty) {
        WriteHonorRoll();
    }
}

namespace {

// A stored text as the player reads it: the placeholder of an empty row in the player's
// language, everything else as it is.
QString Shown(const char* stored)
{
    if (std::strcmp(stored, s_szNoneYet) == 0) {
        return QCoreApplication::translate("CHonorRollDlg", s_szNoneYet);
    }
    return QString::fromUtf8(stored);
}

}  // namespace

void CHonorServices::OnGameOver(QWidget* parent, CGameWorld& world)
{
    world.m_nStartStage = 0;
    const int r = FindHonorPlace(m_pHonorRoll, world.m_nScore);
    if (r < 0) {
        return;
    }
    world.m_bHonorDirty = 1;

    CNameEntryDlg entry(parent);
    entry.m_strName = Shown(m_pHonorRoll[r].m_szName);
    if (entry.DoModal() != CDialog::IDOK) {
        return;
    }
    // The placeholder confirmed as it was shown is stored as the placeholder.
    if (entry.m_strName == Shown(s_szNoneYet) && entry.m_strName != QString::fromUtf8(s_szNoneYet)) {
        entry.m_strName = QString::fromUtf8(s_szNoneYet);
    }
    const QDate today = QDate::currentDate();
    EnterHonorResult(m_pHonorRoll, r, entry.m_strName.toStdString(), world.m_nStage + 1,
                     world.m_nScore, FormatHonorDate(today.day(), today.month(), today.year()));
    // The game's replay, written as the game ends, is linked to this row.
    m_replays.SetEntry(m_pHonorRoll[r]);
    // Written at once as well as at teardown, so that a run which never reaches its teardown
    // (a crash, a killed session) keeps the result.
    WriteHonorRoll();
    ShowHonorRoll(parent);
}

void CHonorServices::ShowHonorRoll(QWidget* parent)
{
    CHonorRollDlg dlg(parent);
    for (int i = 0; i < kHonorRows; ++i) {
        const CHonorRecord& row = m_pHonorRoll[i];
        dlg.m_strName[i] = Shown(row.m_szName);
        dlg.m_nStageNo[i] = row.m_nStageNo;
        dlg.m_nPoints[i] = row.m_nPoints;
        dlg.m_strDate[i] = Shown(row.m_szDate);
        dlg.m_strReplay[i] = m_replays.ReplayFor(row);
    }
    dlg.DoModal();
    // A replay is watched in a program of its own: the game here stays as it is, paused.
    if (dlg.m_nWatchRow >= 0 &&
        !QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                 {QStringLiteral("--replay"), dlg.m_strReplay[dlg.m_nWatchRow]})) {
        std::fprintf(stderr, "brinefall: cannot start a window to watch the replay\n");
    }
}

void CHonorServices::WriteHonorRoll()
{
    if (!m_store.Save(m_pHonorRoll) && !m_bToldSaveFailed) {
        m_bToldSaveFailed = true;
        std::fprintf(stderr, "brinefall: cannot write the honor roll to %s; this run's results stay in memory only\n",
                     m_store.Location().toLocal8Bit().constData());
    }
}
