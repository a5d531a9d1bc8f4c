/*
 * Lets the player edit a copy of the options. exec() fills the controls from m_settings, the key
 * buttons and pad boxes change m_keys, and accept() writes everything back, so Cancel leaves
 * m_settings as it was. A checked key button waits for a key, turns it into a virtual-key code and
 * hands it to BindKey(), which shows the new set or a warning. The constructor has to create the
 * key widgets before Retranslate(), which gives them their texts and runs again whenever the
 * language changes.
 */
#include "SettingsDlg.h"

#include "ui_settings.h"

#include "ui/window/KeyMap.h"
#include "ui/x11/Platform.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

// Shows its action's key; clicked, it takes the next key pressed for it.
class CSettingsDlg::CKeyButton : public QPushButton {
public:
    CKeyButton(CSettingsDlg& dialog, EAction action)
        : QPushButton(&dialog), m_dialog(dialog), m_action(action)
    {
        setCheckable(true);
        // Push buttons in a QDialog are auto-default: Enter on a focused one would click it
        // instead of OK.
        setAutoDefault(false);
    }

protected:
    bool event(QEvent* event) override
    {
        // Waiting for a key, Tab and Enter are keys like the others.
        if (isChecked() && event->type() == QEvent::KeyPress) {
            // Called directly, because QWidget::event() would use Tab to move the focus before
            // keyPressEvent() saw it.
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
        if (isChecked() && event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the key as a key press instead of running a
            // shortcut that uses it.
            event->accept();
            return true;
        }
        return QPushButton::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (!isChecked()) {
            QPushButton::keyPressEvent(event);
            return;
        }
        // Escape ends the waiting and so cannot be bound here. The event stays accepted and does
        // not go on to the dialog, which would close on it.
        if (event->key() == Qt::Key_Escape) {
            setChecked(false);
            return;
        }
        // The scan code is of use only where it is an XKB keycode; elsewhere VirtualKey() gets 0.
        const unsigned keycode = CurrentPlatform().bXkbKeycodes ? event->nativeScanCode() : 0;
        const int code = VirtualKey(event->key(), event->modifiers(), keycode);
        // A key without a code, or the repeats of one held down, leaves the button waiting.
        if (code == kNoKey || event->isAutoRepeat()) {
            return;
        }
        // The waiting ends first, since BindKey() may open a warning that runs its own event loop.
        setChecked(false);
        m_dialog.BindKey(m_action, code);
    }

private:
    CSettingsDlg& m_dialog;
    EAction m_action;
};

CSettingsDlg::CSettingsDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CSettingsDlg>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Each language by its own name, so that a player who reads only one finds it.
    m_ui->language->addItem(QStringLiteral("中文"));
    // exec() and accept() take index 1 for English, so these two items must keep their order.
    m_ui->language->addItem(QStringLiteral("English"));
    // Slider and spin box follow each other; this comes to rest because setValue() signals only a
    // real change.
    connect(m_ui->volume, &QSlider::valueChanged, m_ui->volumeValue, &QSpinBox::setValue);
    connect(m_ui->volumeValue, qOverload<int>(&QSpinBox::valueChanged), m_ui->volume,
            &QSlider::setValue);
    CreateKeys();
    Retranslate();
}

// Defined here, where Ui::CSettingsDlg is a complete type, which the unique_ptr needs to delete
// it.
CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::Retranslate()
{
    // This covers the form's own texts; those of the widgets made in CreateKeys() are set below.
    m_ui->retranslateUi(this);
    if (QPushButton* ok = m_ui->buttonBox->button(QDialogButtonBox::Ok)) {
        ok->setText(tr("确定"));
        ok->setDefault(true);
    }
    if (QPushButton* cancel = m_ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        cancel->setText(tr("取消"));
    }
    m_keysTitle->setText(tr("按键："));
    m_padTitle->setText(tr("手柄："));
    // The table holds the source strings and tr() looks them up on each run, so a change of
    // language reaches them.
    static const char* const s_buttons[kBindableButtons] = {
        QT_TR_NOOP("下键（A、×）"), QT_TR_NOOP("右键（B、○）"), QT_TR_NOOP("左键（X、□）"),
        QT_TR_NOOP("左肩键"), QT_TR_NOOP("右肩键")};
    for (int a = 0; a < kActions; ++a) {
        m_actionLabels[a]->setText(ActionName(a));
    }
    for (int b = 0; b < kBindableButtons; ++b) {
        m_buttonLabels[b]->setText(tr(s_buttons[b]));
        QComboBox* combo = m_buttonActions[b];
        // Texts are replaced in place, which keeps the selection: item 0 is no action, item a + 1
        // is action a.
        combo->setItemText(0, tr("无"));
        for (int a = 0; a < kActions; ++a) {
            combo->setItemText(a + 1, ActionName(a));
        }
    }
    m_defaults->setText(tr("恢复默认按键"));
    ShowKeys();
}

QString CSettingsDlg::ActionName(int action)
{
    static const char* const s_names[kActions] = {QT_TR_NOOP("向左移动"), QT_TR_NOOP("向右移动"),
                                                  QT_TR_NOOP("从船头投弹"), QT_TR_NOOP("从船中间投弹"),
                                                  QT_TR_NOOP("从船尾投弹")};
    // kNoAction, like any number outside the table, gives an empty name.
    return action >= 0 && action < kActions ? tr(s_names[action]) : QString();
}

QString CSettingsDlg::KeyName(int nChar)
{
    switch (nChar) {
    case 0x08: return tr("退格键");
    case 0x09: return tr("Tab 键");
    case 0x0D: return tr("回车键");
    case 0x1B: return tr("Esc 键");
    case 0x20: return tr("空格键");
    case 0x25: return tr("左方向键");
    case 0x26: return tr("上方向键");
    case 0x27: return tr("右方向键");
    case 0x28: return tr("下方向键");
    default: break;
    }
    if ((nChar >= 'A' && nChar <= 'Z') || (nChar >= '0' && nChar <= '9')) {
        return QString(QChar(nChar));
    }
    if (nChar >= 0x70 && nChar <= 0x87) {
        // 0x70 gives F1, 0x74 gives F5 (0x74 - 0x70 + 1 = 5) and 0x87 gives F24.
        return QStringLiteral("F%1").arg(nChar - 0x70 + 1);
    }
    // Other codes show as a decimal number, 0xBA as 186.
    return tr("键 %1").arg(nChar);
}

void CSettingsDlg::CreateKeys()
{
    auto* grid = new QGridLayout;
    m_keysTitle = new QLabel(this);
    m_padTitle = new QLabel(this);
    grid->addWidget(m_keysTitle, 0, 0, 1, 2);
    for (int a = 0; a < kActions; ++a) {
        m_actionLabels[a] = new QLabel(this);
        m_keyButtons[a] = new CKeyButton(*this, static_cast<EAction>(a));
        m_keyButtons[a]->setObjectName(QStringLiteral("key%1").arg(a));
        grid->addWidget(m_actionLabels[a], a + 1, 0);
        grid->addWidget(m_keyButtons[a], a + 1, 1);
    }
    grid->addWidget(m_padTitle, 0, 2, 1, 2);
    for (int b = 0; b < kBindableButtons; ++b) {
        m_buttonLabels[b] = new QLabel(this);
        m_buttonActions[b] = new QComboBox(this);
        m_buttonActions[b]->setObjectName(QStringLiteral("pad%1").arg(b));
        // One item more than there are actions, empty for now: setItemText() in Retranslate()
        // cannot add items that do not exist.
        for (int i = 0; i <= kActions; ++i) {
            m_buttonActions[b]->addItem(QString());
        }
        // activated comes only from the player's choice, so setCurrentIndex() in ShowKeys() does
        // not write back. Index 0 becomes -1, no action; index 3 becomes action 2.
        connect(m_buttonActions[b], qOverload<int>(&QComboBox::activated), this,
                [this, b](int index) { m_keys.buttons[b] = index - 1; });
        grid->addWidget(m_buttonLabels[b], b + 1, 2);
        grid->addWidget(m_buttonActions[b], b + 1, 3);
    }
    m_defaults = new QPushButton(this);
    m_defaults->setObjectName(QStringLiteral("defaults"));
    m_defaults->setAutoDefault(false);
    connect(m_defaults, &QPushButton::clicked, this, [this] {
        // Only the edited copy goes back to the defaults; OK is still needed to keep them.
        m_keys = CKeyBindings();
        ShowKeys();
    });
    grid->addWidget(m_defaults, kActions + 1, 0, 1, 4, Qt::AlignLeft);
    // Between the options and OK / Cancel.
    m_ui->layout->insertLayout(m_ui->layout->count() - 1, grid);
}

void CSettingsDlg::ShowKeys()
{
    for (int a = 0; a < kActions; ++a) {
        m_keyButtons[a]->setText(KeyName(m_keys.keys[a]));
    }
    for (int b = 0; b < kBindableButtons; ++b) {
        m_buttonActions[b]->setCurrentIndex(m_keys.buttons[b] + 1);
    }
}

bool CSettingsDlg::BindKey(EAction action, int nChar)
{
    int other = kNoAction;
    // The change is made in m_keys alone. When the key is taken, other receives the action that
    // has it, for the warning.
    switch (m_keys.BindKey(action, nChar, &other)) {
    case CKeyBindings::EBind::Bound:
        ShowKeys();
        return true;
    case CKeyBindings::EBind::Reserved:
        QMessageBox::warning(this, windowTitle(),
                             tr("%1 不能使用：它已是游戏或窗口自己的键。").arg(KeyName(nChar)));
        return false;
    case CKeyBindings::EBind::Taken:
        QMessageBox::warning(this, windowTitle(),
                             tr("%1 已用于“%2”。").arg(KeyName(nChar), ActionName(other)));
        return false;
    }
    return false;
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
    // Taken afresh at each exec(), so edits from an earlier, cancelled run do not return.
    m_keys = m_settings.keys;
    ShowKeys();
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
    m_settings.keys = m_keys;
    // Last, so that m_settings is complete before the dialog reports that it was accepted.
    QDialog::accept();
}
