// The pads as one more input of the game's window: in play they press the same keys and
// commands as the keyboard, in a modal window of the game they are Enter and Esc, elsewhere
// nothing. The window polls it between ticks; while a modal window is open, and the ticks may be
// held up inside it, a timer of its own does. SDL is started by the first poll.
#pragma once

#include "ui/pad/Gamepad.h"
#include "session/PadMapping.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QSocketNotifier;

class CGameSession;
class QWidget;

class CWindowPad : public QObject, private CPadSink {
public:
    // Without a pad, the modal timer only looks for one being attached, this often.
    enum { kIdlePollMs = 250 };
    // Without a pad, and with no device signalled, the ticks ask the reader only this often:
    // even the time it reads costs a tick something.
    enum { kIdleTickStride = 4 };

    // window is the game's window; bHeld says whether the game stands still for a modal
    // window even when none is open (between two modal windows of one call).
    CWindowPad(CGameSession& session, QWidget& window, std::function<bool()> bHeld);
    ~CWindowPad() override;

    void Poll();
    CGamepad& Reader() { return m_reader; }
    void SetKeyBindings(const CKeyBindings& keys) { m_mapping.SetKeyBindings(keys); }

private:
    EPadTarget Target() override;
    void KeyDown(int nChar) override;
    void KeyUp(int nChar) override;
    void Command(int nID) override;
    bool StartAvailable() override;
    void Accept() override;
    void Cancel() override;

    void Start();
    void WatchDevices();
    void FollowModal();
    void SendKey(int qtKey);

    CGameSession& m_session;
    QWidget& m_window;
    std::function<bool()> m_bHeld;
    CPadMapping m_mapping;
    CGamepad m_reader;
    QTimer m_modalTimer;
    int m_nIdleTicks = 0;
    int m_nWatchFd = -1;
    std::unique_ptr<QSocketNotifier> m_watch;
    bool m_bStartTried = false;
};
