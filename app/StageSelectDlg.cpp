#include "StageSelectDlg.h"

#include "ui_stageselect.h"

#include <QDialogButtonBox>
#include <QPushButton>

CStageSelectDlg::CStageSelectDlg(QWidget* parent)
    : CDialog(parent), m_ui(std::make_unique<Ui::CStageSelectDlg>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_ui->stageNo->setObjectName(ControlName(IDC_STAGE_NO));
    if (QPushButton* ok = m_ui->buttonBox->button(QDialogButtonBox::Ok)) {
        ok->setObjectName(ControlName(IDOK));
        ok->setText(tr("确定"));
        ok->setDefault(true);
    }
    if (QPushButton* cancel = m_ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        cancel->setObjectName(ControlName(IDCANCEL));
        cancel->setText(tr("取消"));
    }
    // The form's layout sizes it in the system's font; its warnings carry its caption.
    InitTemplate(false, kOwnLayout | kWarnUnderCaption);
}

CStageSelectDlg::~CStageSelectDlg() = default;

void CStageSelectDlg::DoDataExchange(CDataExchange& dx)
{
    // A refused number is not taken: the member keeps the last good one.
    int nStageNo = m_nStageNo;
    DDX_Text(dx, IDC_STAGE_NO, nStageNo);
    DDV_MinMaxInt(dx, nStageNo, kFirstStage, kLastStage);
    if (!dx.m_bFailed) {
        m_nStageNo = nStageNo;
    }
}

bool SelectStage(QWidget* parent, int& nStageNo)
{
    CStageSelectDlg dlg(parent);
    dlg.m_nStageNo = nStageNo;
    if (dlg.DoModal() != CDialog::IDOK) {
        return false;
    }
    nStageNo = dlg.m_nStageNo;
    return true;
}
