// The honor roll: the ten rows of the table, shown read-only.
#pragma once

#include "HonorRoll.h"

#include "dialogs/Dialog.h"

class CHonorRollDlg : public CDialog {
public:
    enum { IDC_NAME0 = 1000, IDC_STAGE0 = 1010, IDC_POINTS0 = 1020, IDC_DATE0 = 1030 };

    explicit CHonorRollDlg(QWidget* parent = nullptr);

    QString m_strName[kHonorRows];
    int m_nStageNo[kHonorRows] = {};
    int m_nPoints[kHonorRows] = {};
    QString m_strDate[kHonorRows];
    // A row's replay file, or empty; a double click on a row with one watches it.
    QString m_strReplay[kHonorRows];
    // The row whose replay was asked for, or -1.
    int m_nWatchRow = -1;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddWatchButtons();
    bool m_bWatchButtons = false;
};
