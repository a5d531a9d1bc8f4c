// About: the notice of the game, and a hidden field that receives a text made at run time.
#pragma once

#include "dialogs/Dialog.h"

class CAboutDlg : public CDialog {
public:
    enum { IDC_HIDDEN = 1000 };

    explicit CAboutDlg(QWidget* parent = nullptr);

    QString m_strHidden;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};
