// The stage selection: a stage number from 1 to 20, preset by the caller.
#pragma once

#include "dialogs/Dialog.h"

#include <memory>

namespace Ui {
class CStageSelectDlg;
}

class CStageSelectDlg : public CDialog {
    Q_OBJECT
public:
    explicit CStageSelectDlg(QWidget* parent = nullptr);
    ~CStageSelectDlg() override;

    int m_nStageNo = 0;

    enum { IDC_STAGE_NO = 1020, kFirstStage = 1, kLastStage = 20 };

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    std::unique_ptr<Ui::CStageSelectDlg> m_ui;
};

// Runs the dialog preset to nStageNo; true, with the choice, on OK.
bool SelectStage(QWidget* parent, int& nStageNo);
