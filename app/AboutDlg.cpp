/*
 * Sets up the form at construction and ties the hidden field to m_strHidden.
 */
#include "AboutDlg.h"

#include "ui_about.h"

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(parent)
{
    Ui::CAboutDlg form;
    form.setupUi(this);
    InitTemplate(true);
}

void CAboutDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_HIDDEN, m_strHidden);
}
