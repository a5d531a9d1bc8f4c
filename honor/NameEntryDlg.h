// The name entry after a result that made the top ten.
#pragma once

#include "dialogs/Dialog.h"

class CNameEntryDlg : public CDialog {
public:
    enum { IDC_NAME = 1000 };

    explicit CNameEntryDlg(QWidget* parent = nullptr);

    QString m_strName;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

// Holds an edit field's text within limit narrow-encoding bytes while the user types or pastes,
// and a paste to its first line without control characters; the program's own texts pass, so a
// longer preset name can still be shortened.
void LimitNarrowText(QLineEdit* edit, int limit);

// Towards the controls, limits the last field; towards the members, warns and fails when the
// text is longer than limit.
void DDV_MaxChars(CDataExchange& dx, const QString& value, int limit);
