#include "SettingsDlg.h"

#include "ui_settings.h"

#include <QEvent>
#include <QPushButton>

CSettingsDlg::CSettingsDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CSettingsDlg>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Each language by its own name, so that a player who reads only one finds it.
    m_ui->language->addItem(QStringLiteral("中文"));
    m_ui->language->addItem(QStringLiteral("English"));
    connect(m_ui->volume, &QSlider::valueChanged, m_ui->volumeValue, &QSpinBox::setValue);
    connect(m_ui->volumeValue, qOverload<int>(&QSpinBox::valueChanged), m_ui->volume,
            &QSlider::setValue);
    Retranslate();
}

CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::Retranslate()
{
    m_ui->retranslateUi(this);
    if (QPushButton* ok = m_ui->buttonBox->button(QDialogButtonBox::Ok)) {
        ok->setText(tr("确定"));
        ok->setDefault(true);
    }
    if (QPushButton* cancel = m_ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        cancel->setText(tr("取消"));
    }
}

void CSettingsDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QDialog::changeEvent(event);
}

int CSettingsDlg::exec()
{
    m_ui->language->setCurrentIndex(m_settings.language == CSettings::ELanguage::English ? 1 : 0);
    m_ui->volume->setValue(m_settings.nVolume);
    m_ui->mute->setChecked(m_settings.bMuted);
    m_ui->fullScreen->setChecked(m_settings.bFullScreen);
    m_ui->language->setFocus();
    return QDialog::exec();
}

void CSettingsDlg::accept()
{
    m_settings.language = m_ui->language->currentIndex() == 1 ? CSettings::ELanguage::English
                                                               : CSettings::ELanguage::Chinese;
    m_settings.nVolume = m_ui->volume->value();
    m_settings.bMuted = m_ui->mute->isChecked();
    m_settings.bFullScreen = m_ui->fullScreen->isChecked();
    QDialog::accept();
}
