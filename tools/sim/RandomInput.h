// Players that abuse the controls: random keys, pointer moves, clicks, activation changes and
// game commands at random moments, all delivered through CControls as the window delivers them.
#pragma once

#include "Bot.h"
#include "Driver.h"

#include <cstdint>
#include <memory>

class CControls;

// splitmix64: tiny and fully specified, so that a seed gives the same input on every machine.
// The driver has its own so that the world's generator sees exactly the draws of the game.
class CInputRandom {
public:
    explicit CInputRandom(std::uint64_t seed) : m_nState(seed) {}

    std::uint32_t Next();
    // 0..n-1 for n >= 1.
    int Below(int n) { return static_cast<int>((static_cast<std::uint64_t>(Next()) * n) >> 32); }
    bool OneIn(int n) { return Below(n) == 0; }

private:
    std::uint64_t m_nState;
};

// What the random player got done, so that a run can show it reached what it is meant to.
struct SInputCounts {
    long long events = 0;           // key, pointer, button and activation events sent
    long long commandsRun = 0;      // game commands the availability rules let through
    long long commandsDropped = 0;  // and those they dropped
    long long sequences = 0;        // the hidden key sequence typed whole
    long long stageSelects = 0;     // stage selections answered with OK
    long long cornerRuns = 0;       // right-click runs in the corner that made the shield permanent
    long long gameOvers = 0;        // game-over handlers run
    long long modals = 0;           // modal windows opened, any kind
};

class CRandomInput : public CDriver {
public:
    explicit CRandomInput(unsigned int seed);
    ~CRandomInput() override;

    void Attach(CGameSession& session) override;
    void BeforeTick(CGameWorld& world) override;

    // Around a modal window the window pauses automatically, as the Qt host does.
    void BeginModal() override;
    void EndModal() override;
    int TicksInModal() override;
    // A stage 1..20, or now and then a cancel.
    bool AnswerStageSelect(int& nStageNo) override;
    // The honor-roll handler's business is the profile's: only counted here.
    void OnGameOver(CGameWorld& world) override;
    // Placing the pointer makes the window system report a pointer move there.
    void OnCursorMoved(int x, int y) override;

    const SInputCounts& Counts() const { return m_counts; }
    CInputRandom& Random() { return m_random; }
    CControls& Controls() { return *m_pControls; }

    // Delivers the pointer move that placing the pointer caused, if any.
    void DeliverPointer();

private:
    void OneEvent(const CGameWorld& world);
    void Command(int nID);
    void KeyPress(int nChar);
    void TypeSequence(int letters);
    void CornerRun(const CGameWorld& world);
    void Activate(int nState);

    CInputRandom m_random;
    CControls* m_pControls = nullptr;  // the session's
    SInputCounts m_counts;
    int m_nPointerX = -1;  // a pointer move still to deliver, or -1
};

// Hands the controls to the bot and to the random player in turn, each for a random stretch of
// ticks: the bot gets games deep into the stages and the random player disturbs them there.
class CMixedInput : public CDriver {
public:
    explicit CMixedInput(unsigned int seed);

    void Attach(CGameSession& session) override;
    void BeforeTick(CGameWorld& world) override;
    void BeginModal() override { m_random.BeginModal(); }
    void EndModal() override { m_random.EndModal(); }
    int TicksInModal() override { return m_random.TicksInModal(); }
    bool AnswerStageSelect(int& nStageNo) override { return m_random.AnswerStageSelect(nStageNo); }
    void OnGameOver(CGameWorld& world) override { m_random.OnGameOver(world); }
    void OnCursorMoved(int x, int y) override { m_random.OnCursorMoved(x, y); }

    const SInputCounts& Counts() const { return m_random.Counts(); }
    CControls& Controls() { return m_random.Controls(); }
    long long BotTicks() const { return m_nBotTicks; }

    bool BotPlaying() const { return m_bBotPhase; }
    // The bot cannot play a paused game: like a player taking over, it resumes first.
    void TakeOver(CGameWorld& world);

private:
    CRandomInput m_random;
    CBot m_bot;
    bool m_bBotPhase = false;  // the first switch hands the controls to the bot
    long long m_nPhaseTicks = 0;
    long long m_nBotTicks = 0;
};
