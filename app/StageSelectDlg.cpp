#include "StageSelectDlg.h"

#include "ui_stageselect.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

CStageSelectDlg::CStageSelectDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CStageSelectDlg>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (QPushButton* ok = m_ui->buttonBox->button(QDialogButtonBox::Ok)) {
        ok->setText(tr("确定"));
        ok->setDefault(true);
    }
    if (QPushButton* cancel = m_ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        cancel->setText(tr("取消"));
    }
}

CStageSelectDlg::~CStageSelectDlg() = default;

int CStageSelectDlg::exec()
{
    m_ui->stageNo->setText(QString::number(m_nStageNo));
    m_ui->stageNo->selectAll();
    m_ui->stageNo->setFocus();
    return QDialog::exec();
}

void CStageSelectDlg::accept()
{
    bool ok = false;
    const int n = m_ui->stageNo->text().trimmed().toInt(&ok);
    QString warning;
    if (!ok) {
        warning = tr("请输入一个整数。");
    } else if (n < kFirstStage || n > kLastStage) {
        warning =
            tr("请输入一个 %1 到 %2 之间的整数。").arg(kFirstStage).arg(kLastStage);
    }
    if (!warning.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), warning);
        m_ui->stageNo->setFocus();
        m_ui->stageNo->selectAll();
        return;
    }
    m_nStageNo = n;
    QDialog::accept();
}
