#include "HonorRollDlg.h"

#include "ui_honorroll.h"

CHonorRollDlg::CHonorRollDlg(QWidget* parent) : CDialog(parent)
{
    Ui::CHonorRollDlg form;
    form.setupUi(this);
    InitTemplate(true);
}

void CHonorRollDlg::DoDataExchange(CDataExchange& dx)
{
    for (int i = 0; i < kHonorRows; ++i) {
        DDX_Text(dx, IDC_NAME0 + i, m_strName[i]);
    }
    for (int i = 0; i < kHonorRows; ++i) {
        DDX_Text(dx, IDC_STAGE0 + i, m_nStageNo[i]);
    }
    for (int i = 0; i < kHonorRows; ++i) {
        DDX_Text(dx, IDC_POINTS0 + i, m_nPoints[i]);
    }
    for (int i = 0; i < kHonorRows; ++i) {
        DDX_Text(dx, IDC_DATE0 + i, m_strDate[i]);
    }
}
