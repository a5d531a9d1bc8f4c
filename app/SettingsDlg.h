// The options dialog: language, volume and mute, fullscreen. It only exchanges m_settings
// with its controls; the caller applies and keeps what OK returns.
#pragma once

#include "app/Settings.h"

#include <QDialog>

#include <memory>

namespace Ui {
class CSettingsDlg;
}

class CSettingsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSettingsDlg(QWidget* parent = nullptr);
    ~CSettingsDlg() override;

    int exec() override;
    void accept() override;

    CSettings m_settings;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    std::unique_ptr<Ui::CSettingsDlg> m_ui;
};
