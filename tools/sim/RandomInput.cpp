#include "RandomInput.h"

#include "game/GameWorld.h"
#include "session/Controls.h"
#include "session/GameSession.h"

namespace {

const int kFieldWidth = 500;
const int kFieldHeight = 350;

// Mean ticks between the rarer gestures; a tick is 35 ms. Rare enough that games still run
// through stages between them, frequent enough that 100,000 ticks see each of them.
const int kStartEvery = 250;        // F2: mostly dropped while play is live
const int kPauseEvery = 1500;       // F3
const int kResumeEvery = 100;       // F3 again, once paused by it
const int kEndEvery = 6000;         // F4
const int kDeactivateEvery = 4000;  // switching to another window
const int kReactivateEvery = 80;    // and back
const int kStrayActivateEvery = 3000;
const int kSequenceEvery = 15000;   // the hidden sequence, whole
const int kPrefixEvery = 5000;      // the hidden sequence, broken off
const int kCornerRunEvery = 20000;  // five right-clicks in the corner
const int kModalTicks = 4;          // at most this many timer events while a modal window shows

const int kDropKeys[3] = {'Z', 'X', VK_SPACE};
const int kVkKeypadFirst = VK_NUMPAD0;

}  // namespace

std::uint32_t CInputRandom::Next()
{
    std::uint64_t z = (m_nState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// The world's generator starts from the same seed; an offset keeps the two sequences apart.
CRandomInput::CRandomInput(unsigned int seed) : m_random(0x1f0b5eedull << 32 | seed) {}

CRandomInput::~CRandomInput() = default;

void CRandomInput::Attach(CGameSession& session)
{
    m_pControls = &session.Controls();
}

void CRandomInput::DeliverPointer()
{
    if (m_nPointerX >= 0) {
        const int x = m_nPointerX;
        m_nPointerX = -1;
        m_pControls->OnMouseMove(x);
        ++m_counts.events;
    }
}

void CRandomInput::BeforeTick(CGameWorld& world)
{
    DeliverPointer();
    CControls& c = *m_pControls;

    // A window that is not active gets no input but its activation.
    if (c.g_bAutoPaused) {
        if (m_random.OneIn(kReactivateEvery)) {
            Activate(m_random.OneIn(2) ? WA_ACTIVE : WA_CLICKACTIVE);
        }
        return;
    }
    if (m_random.OneIn(kDeactivateEvery)) {
        Activate(WA_INACTIVE);
        return;
    }
    if (m_random.OneIn(kStrayActivateEvery)) {
        Activate(m_random.OneIn(2) ? WA_ACTIVE : WA_CLICKACTIVE);
    }

    if (m_random.OneIn(kStartEvery)) {
        Command(ID_GAME_START);
    }
    const bool pausedByCommand = world.m_nPauseState == 1;
    if (m_random.OneIn(pausedByCommand ? kResumeEvery : kPauseEvery)) {
        Command(ID_GAME_PAUSE);
    }
    if (m_random.OneIn(kEndEvery)) {
        Command(ID_GAME_END);
    }
    if (m_random.OneIn(kSequenceEvery)) {
        TypeSequence(5);
    }
    if (m_random.OneIn(kPrefixEvery)) {
        TypeSequence(1 + m_random.Below(4));
    }
    if (m_random.OneIn(kCornerRunEvery)) {
        CornerRun(world);
    }

    // Most ticks pass without input; now and then several events arrive together.
    const int r = m_random.Below(100);
    const int events = r < 55 ? 0 : r < 85 ? 1 : r < 95 ? 2 : 3 + m_random.Below(4);
    for (int i = 0; i < events; ++i) {
        OneEvent(world);
    }
}

void CRandomInput::OneEvent(const CGameWorld& world)
{
    CControls& c = *m_pControls;
    ++m_counts.events;
    const int r = m_random.Below(100);
    if (r < 30) {
        c.OnMouseMove(m_random.Below(kFieldWidth));
    } else if (r < 42) {
        c.OnKeyDown(m_random.OneIn(2) ? VK_LEFT : VK_RIGHT);
    } else if (r < 54) {
        c.OnKeyUp(m_random.OneIn(2) ? VK_LEFT : VK_RIGHT);
    } else if (r < 64) {
        // A held key repeats.
        const int key = kDropKeys[m_random.Below(3)];
        for (int n = 1 + m_random.Below(4); n > 0; --n) {
            c.OnKeyDown(key);
        }
        c.OnKeyUp(key);
    } else if (r < 69) {
        c.OnLButtonDown();
    } else if (r < 74) {
        // Main-keyboard digits place the ship while the ruler is up; keypad ones do nothing.
        const int digit = m_random.Below(10);
        KeyPress(m_random.Below(4) == 0 ? kVkKeypadFirst + digit : '0' + digit);
    } else if (r < 80) {
        KeyPress('A' + m_random.Below(26));
    } else if (r < 83) {
        KeyPress(m_random.Below(256));
    } else if (r < 93) {
        // A third of the right-clicks land in the corner square, a few just beside it.
        if (m_random.OneIn(3)) {
            c.OnRButtonDown(m_random.Below(CControls::kCornerSize + 2),
                            m_random.Below(CControls::kCornerSize + 2));
        } else {
            c.OnRButtonDown(m_random.Below(kFieldWidth), m_random.Below(kFieldHeight));
        }
    } else {
        // A burst of pointer moves, as a quick swipe gives, towards or away from the ship.
        const int from = world.m_nShipX < 0 ? 0 : world.m_nShipX;
        const int step = m_random.OneIn(2) ? -7 : 7;
        for (int n = 2 + m_random.Below(6), x = from; n > 0; --n, x += step) {
            c.OnMouseMove(x < 0 ? 0 : x >= kFieldWidth ? kFieldWidth - 1 : x);
        }
    }
}

void CRandomInput::KeyPress(int nChar)
{
    CControls& c = *m_pControls;
    if (const int nID = AcceleratorCommand(nChar)) {
        Command(nID);
        return;
    }
    c.OnKeyDown(nChar);
    c.OnKeyUp(nChar);
}

void CRandomInput::Command(int nID)
{
    ++(m_pControls->OnCommand(nID) ? m_counts.commandsRun : m_counts.commandsDropped);
}

void CRandomInput::TypeSequence(int letters)
{
    for (int i = 0; i < letters; ++i) {
        KeyPress(CControls::s_szKeySequence[i]);
    }
    m_counts.sequences += letters == 5 ? 1 : 0;
}

void CRandomInput::CornerRun(const CGameWorld& world)
{
    CControls& c = *m_pControls;
    const int before = world.m_bForeverShield;
    for (int i = 0; i < CControls::kCornerClicks; ++i) {
        c.OnRButtonDown(m_random.Below(CControls::kCornerSize),
                        m_random.Below(CControls::kCornerSize));
    }
    m_counts.cornerRuns += !before && world.m_bForeverShield ? 1 : 0;
}

void CRandomInput::Activate(int nState)
{
    m_pControls->OnActivate(nState);
    ++m_counts.events;
}

void CRandomInput::BeginModal()
{
    ++m_counts.modals;
    m_pControls->OnActivate(WA_INACTIVE);
}

void CRandomInput::EndModal() { m_pControls->OnActivate(WA_ACTIVE); }

int CRandomInput::TicksInModal() { return m_random.Below(kModalTicks + 1); }

bool CRandomInput::AnswerStageSelect(int& nStageNo)
{
    if (m_random.OneIn(5)) {
        return false;
    }
    nStageNo = 1 + m_random.Below(CGameWorld::kStages);
    ++m_counts.stageSelects;
    return true;
}

void CRandomInput::OnGameOver(CGameWorld& /*world*/)
{
    ++m_counts.gameOvers;
}

void CRandomInput::OnCursorMoved(int x, int /*y*/) { m_nPointerX = x; }

CMixedInput::CMixedInput(unsigned int seed) : m_random(seed) {}

void CMixedInput::Attach(CGameSession& session) { m_random.Attach(session); }

void CMixedInput::BeforeTick(CGameWorld& world)
{
    if (m_nPhaseTicks <= 0) {
        m_bBotPhase = !m_bBotPhase;
        CInputRandom& r = m_random.Random();
        m_nPhaseTicks = m_bBotPhase ? 1000 + r.Below(20000) : 200 + r.Below(5000);
        if (m_bBotPhase) {
            TakeOver(world);
        }
    }
    --m_nPhaseTicks;
    if (!m_bBotPhase) {
        m_random.BeforeTick(world);
        return;
    }
    m_random.DeliverPointer();
    m_bot.BeforeTick(world);
    ++m_nBotTicks;
}

void CMixedInput::TakeOver(CGameWorld& world)
{
    CControls& c = m_random.Controls();
    if (c.g_bAutoPaused) {
        c.OnActivate(WA_ACTIVE);
    }
    if (world.m_nPauseState == 1 && !world.m_bPlaying) {
        c.OnCommand(ID_GAME_START);  // a game ended under a pause starts paused
    }
    if (world.m_nPauseState == 1) {
        c.OnCommand(ID_GAME_PAUSE);
    }
}
