// Our small modal-dialog layer: a dialog made from a form, whose only behaviour is the data
// exchange between its members and its controls. OK (its button, or Enter) reads the controls
// into the members and ends the dialog with IDOK unless a check fails; Cancel (its button, Esc
// or the close box) ends it with IDCANCEL without exchange.
#pragma once

#include "DialogUnits.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QString>

class CDataExchange;

class CDialog : public QDialog {
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    explicit CDialog(QWidget* parent) : QDialog(parent) {}

    // Controls are found by object name: "IDOK", "IDCANCEL", or "IDC_" and the id.
    static QString ControlName(int id)
    {
        if (id == IDOK) {
            return QStringLiteral("IDOK");
        }
        if (id == IDCANCEL) {
            return QStringLiteral("IDCANCEL");
        }
        return QStringLiteral("IDC_%1").arg(id);
    }

    QWidget* Control(int id) const { return findChild<QWidget*>(ControlName(id)); }

    // Fills the controls, puts the focus on the first tab stop (an edit field with its whole
    // text selected) and runs the dialog until OK or Cancel ends it.
    int DoModal();

    bool UpdateData(bool bSaveAndValidate);

    // The warning box of a check that failed, under the game's name or the dialog's caption.
    void Warn(const QString& text)
    {
        const QString title =
            m_bWarnUnderCaption ? windowTitle() : QStringLiteral("Brinefall");
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
        box.exec();
    }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }  // Esc and the close box

protected:
    virtual void DoDataExchange(CDataExchange& /*dx*/) {}

    // What a form asks of InitTemplate beyond the usual.
    enum ETemplateOption : unsigned {
        // A form laid out by its own layout in its own font keeps its geometry, font and window
        // flags: dialog units are for forms placed control by control.
        kOwnLayout = 1u,
        // Its warnings carry its caption.
        kWarnUnderCaption = 2u,
    };

    // Finishes a form made by setupUi: the dialog font and dialog units, a caption with only the
    // close box, a fixed frame, and the OK and Cancel buttons.
    void InitTemplate(bool bCentreOnScreen, unsigned options = 0)
    {
        if (!(options & kOwnLayout)) {
            ApplyDialogUnits(this);
            setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        }
        m_bWarnUnderCaption = (options & kWarnUnderCaption) != 0;
        m_bCentreOnScreen = bCentreOnScreen;
        if (auto* ok = qobject_cast<QPushButton*>(Control(IDOK))) {
            connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
        }
        if (auto* cancel = qobject_cast<QPushButton*>(Control(IDCANCEL))) {
            connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
        }
    }

    virtual void OnOK()
    {
        if (UpdateData(true)) {
            done(IDOK);
        }
    }

    virtual void OnCancel() { done(IDCANCEL); }

    // Enter means OK even in a dialog without a default button.
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (enter && (e->modifiers() & ~Qt::KeypadModifier) == 0 && !HasDefaultButton()) {
            OnOK();
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    bool HasDefaultButton() const
    {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (button->isDefault() && !button->isHidden()) {
                return true;
            }
        }
        return false;
    }

    QWidget* FirstTabStop()
    {
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden() &&
                w->window() == this) {
                return w;
            }
        }
        return nullptr;
    }

    bool m_bCentreOnScreen = false;
    bool m_bWarnUnderCaption = false;
};

// One exchange in one direction. A failed check warns, returns the focus to its control and
// stops the rest of the exchange.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, bool bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(dialog)
    {
    }

    QLineEdit* PrepareEditCtrl(int id)
    {
        m_pLastControl = m_pDlgWnd->Control(id);
        return qobject_cast<QLineEdit*>(m_pLastControl);
    }

    void Fail(const QString& warning)
    {
        m_pDlgWnd->Warn(warning);
        if (m_pLastControl) {
            m_pLastControl->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(m_pLastControl)) {
                edit->selectAll();
            }
        }
        m_bFailed = true;
    }

    bool m_bSaveAndValidate;
    bool m_bFailed = false;
    CDialog* m_pDlgWnd;
    QWidget* m_pLastControl = nullptr;
};

// Sets an edit field's text as a program does: limits on typing do not apply to it, and the
// field shows the start of a text too long for it, with the cursor in front.
inline void SetEditText(QLineEdit* edit, const QString& text)
{
    const QValidator* validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
    edit->setCursorPosition(0);
}

inline void DDX_Text(CDataExchange& dx, int id, QString& value)
{
    if (dx.m_bFailed) {
        return;
    }
    QLineEdit* edit = dx.PrepareEditCtrl(id);
    if (!edit) {
        return;
    }
    if (dx.m_bSaveAndValidate) {
        value = edit->text();
    } else {
        SetEditText(edit, value);
    }
}

inline void DDX_Text(CDataExchange& dx, int id, int& value)
{
    if (dx.m_bFailed) {
        return;
    }
    QLineEdit* edit = dx.PrepareEditCtrl(id);
    if (!edit) {
        return;
    }
    if (!dx.m_bSaveAndValidate) {
        SetEditText(edit, QString::number(value));
        return;
    }
    bool ok = false;
    const int number = edit->text().trimmed().toInt(&ok);
    if (!ok) {
        dx.Fail(QCoreApplication::translate("CDialog", "请输入一个整数。"));
        return;
    }
    value = number;
}

inline void DDV_MinMaxInt(CDataExchange& dx, int value, int minVal, int maxVal)
{
    if (dx.m_bFailed || !dx.m_bSaveAndValidate) {
        return;
    }
    if (value < minVal || value > maxVal) {
        dx.Fail(QCoreApplication::translate("CDialog", "请输入一个 %1 到 %2 之间的整数。")
                    .arg(minVal)
                    .arg(maxVal));
    }
}

inline bool CDialog::UpdateData(bool bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(dx);
    return !dx.m_bFailed;
}

inline int CDialog::DoModal()
{
    UpdateData(false);
    if (QWidget* first = FirstTabStop()) {
        first->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(first)) {
            edit->selectAll();
        }
    }
    if (m_bCentreOnScreen) {
        QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = rect();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    return exec();
}
