// The pads as one more input of the game's window: in play they press the same keys and
// commands as the keyboard, in a modal window of the game they are Enter and Esc, elsewhere
// nothing. The window polls it between ticks; while a modal window is open, and the ticks may be
// held up inside it, a timer of its own does.
#pragma once

#include "ui/Gamepad.h"
#include "ui/PadMapping.h"

#include <QObject>
#include <QTimer>

class CMainWindow;

class CWindowPad : public QObject, private CPadSink {
public:
    // Without a pad, the modal timer only looks for one being attached, this often.
    enum { kIdlePollMs = 250 };

    explicit CWindowPad(CMainWindow& window);

    void Poll();
    CGamepad& Reader() { return m_reader; }

private:
    EPadTarget Target() override;
    void KeyDown(int nChar) override;
    void KeyUp(int nChar) override;
    void Command(int nID) override;
    bool StartAvailable() override;
    void Accept() override;
    void Cancel() override;

    void FollowModal();
    void SendKey(int qtKey);

    CMainWindow& m_window;
    CPadMapping m_mapping;
    CGamepad m_reader;
    QTimer m_modalTimer;
};
