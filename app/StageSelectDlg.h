// The stage selection: a stage number from 1 to 20, preset by the caller.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class CStageSelectDlg;
}

class CStageSelectDlg : public QDialog {
    Q_OBJECT
public:
    explicit CStageSelectDlg(QWidget* parent = nullptr);
    ~CStageSelectDlg() override;

    int exec() override;
    void accept() override;

    int m_nStageNo = 0;

    enum { IDC_STAGE_NO = 1020, kFirstStage = 1, kLastStage = 20 };

private:
    std::unique_ptr<Ui::CStageSelectDlg> m_ui;
};

// Runs the dialog preset to nStageNo; true, with the choice, on OK.
bool SelectStage(QWidget* parent, int& nStageNo);
