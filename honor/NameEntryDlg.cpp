/*
 * Lets the player enter a name and holds it to a length limit in the narrow encoding. The exchange
 * runs both ways: on loading, DDV_MaxChars puts a CNarrowLimit validator on the edit, which limits
 * changes as they are made; on saving, it measures the value again and fails the exchange if it is
 * too long.
 */
#include "NameEntryDlg.h"

#include "HonorRoll.h"
#include "NarrowText.h"

#include "ui_nameentry.h"

#include <QValidator>

namespace {

class CNarrowLimit : public QValidator {
public:
    CNarrowLimit(QLineEdit* edit, int limit)
        : QValidator(edit), m_nLimit(limit), m_strBefore(edit->text())
    {
        // Every change passes here after validation, so this is the text an edit starts from.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { m_strBefore = edit->text(); });
    }

    State validate(QString& input, int& pos) const override
    {
        const QByteArray after = input.toUtf8();
        std::size_t cursor = 0;
        const std::string kept = LimitNarrowEdit(m_strBefore.toUtf8().toStdString(),
                                                 after.toStdString(), m_nLimit, &cursor);
        // The input is replaced only when the byte length differs. The cursor is a UTF-8 byte
        // offset: 6, after two three-byte characters, becomes pos 2.
        if (kept.size() != static_cast<std::size_t>(after.size())) {
            input = QString::fromStdString(kept);
            pos = static_cast<int>(QString::fromUtf8(kept.data(), static_cast<qsizetype>(cursor)).size());
        }
        // Acceptable even after trimming, so the edit takes the shortened text instead of refusing
        // the change.
        return Acceptable;
    }

    int m_nLimit;

private:
    QString m_strBefore;
};

}  // namespace

void LimitNarrowText(QLineEdit* edit, int limit)
{
    // Reusing the validator keeps its m_strBefore and avoids a second textChanged connection.
    if (auto* existing = dynamic_cast<CNarrowLimit*>(const_cast<QValidator*>(edit->validator()))) {
        existing->m_nLimit = limit;
        return;
    }
    edit->setValidator(new CNarrowLimit(edit, limit));
}

void DDV_MaxChars(CDataExchange& dx, const QString& value, int limit)
{
    if (dx.m_bFailed) {
        return;
    }
    if (!dx.m_bSaveAndValidate) {
        if (auto* edit = qobject_cast<QLineEdit*>(dx.m_pLastControl)) {
            LimitNarrowText(edit, limit);
        }
        return;
    }
    if (NarrowLength(value.toUtf8().toStdString()) > limit) {
        dx.Fail(QCoreApplication::translate("CNameEntryDlg", "请输入不超过 %1 个字符。").arg(limit));
    }
}

CNameEntryDlg::CNameEntryDlg(QWidget* parent) : CDialog(parent)
{
    Ui::CNameEntryDlg form;
    form.setupUi(this);
    InitTemplate(false);
}

void CNameEntryDlg::DoDataExchange(CDataExchange& dx)
{
    // The limit works on dx.m_pLastControl, so it must directly follow its field's exchange.
    DDX_Text(dx, IDC_NAME, m_strName);
    DDV_MaxChars(dx, m_strName, kNameLimit);
}
