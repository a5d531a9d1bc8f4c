// The options dialog: language, volume and mute, fullscreen, the keys and pad buttons of the
// five actions. It only exchanges m_settings with its controls; the caller applies and keeps
// what OK returns.
#pragma once

#include "app/Settings.h"

#include <QDialog>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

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

    // A key pressed for an action, as the key buttons take it: bound, or refused with a warning.
    bool BindKey(EAction action, int nChar);
    // The name a key is shown by.
    static QString KeyName(int nChar);
    static QString ActionName(int action);

protected:
    void changeEvent(QEvent* event) override;

private:
    class CKeyButton;
    void Retranslate();
    void CreateKeys();
    void ShowKeys();

    CKeyBindings m_keys;  // as edited
    std::array<QLabel*, kActions> m_actionLabels{};
    std::array<CKeyButton*, kActions> m_keyButtons{};
    std::array<QLabel*, kBindableButtons> m_buttonLabels{};
    std::array<QComboBox*, kBindableButtons> m_buttonActions{};
    QPushButton* m_defaults = nullptr;
    QLabel* m_keysTitle = nullptr;
    QLabel* m_padTitle = nullptr;

    std::unique_ptr<Ui::CSettingsDlg> m_ui;
};
