/*
 * Fills a dialog from its form; the local form object goes, its widgets stay.
 */
#include "HowToPlayDlg.h"

#include "ui_howtoplay.h"

CHowToPlayDlg::CHowToPlayDlg(QWidget* parent) : CDialog(parent)
{
    Ui::CHowToPlayDlg form;
    form.setupUi(this);
    InitTemplate(true);
}

void CHowToPlayDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_HIDDEN, m_strHidden);
}
