#include "AppServices.h"

#include "AboutDlg.h"
#include "HowToPlayDlg.h"
#include "Sound.h"
#include "StageSelectDlg.h"

#include <cstring>

namespace {

// About's hidden text, each byte one below the byte it stands for.
const char s_szAboutHidden[13] = "Aqhmde`kk/-0";

// How to play's hidden text is put together from these runs of blanks.
const int s_pHowToPlayBlanks[21] = {0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 19,
                                    0, 0, 0, 0, 0, 0, 16, 4, 32, 31};

}  // namespace

void CAppServices::ShowHowToPlay(QWidget* parent)
{
    QString hidden;
    for (int blanks : s_pHowToPlayBlanks) {
        hidden += QString(blanks, QLatin1Char(' '));
    }
    CHowToPlayDlg dlg(parent);
    dlg.m_strHidden = hidden;
    dlg.DoModal();
}

void CAppServices::ShowAbout(QWidget* parent)
{
    char hidden[sizeof s_szAboutHidden];
    std::memcpy(hidden, s_szAboutHidden, sizeof hidden);
    CAboutDlg dlg(parent);
    for (std::size_t i = 0; i + 1 < sizeof hidden; ++i) {
        hidden[i] = static_cast<char>(hidden[i] + 1);
    }
    dlg.m_strHidden = QString::fromLatin1(hidden);
    dlg.DoModal();
}

bool CAppServices::RunStageSelect(QWidget* parent, int& nStageNo)
{
    return SelectStage(parent, nStageNo);
}

void CAppServices::PlayCue(Cue cue)
{
    if (m_pSound) {
        m_pSound->PlayCue(cue);
    }
}
