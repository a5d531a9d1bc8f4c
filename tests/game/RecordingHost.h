// A game host that keeps every call the world makes, in order, so tests can
// check what a tick drew and played and in which order.
#pragma once

#include "game/GameHost.h"

#include <functional>
#include <string>
#include <vector>

// Turns the calls it receives into Event records and appends them to one vector through Add, so
// position in events is call order. The queries at the end filter that vector by kind, sheet or
// text, and apart from FindText and Count they return copies. SetTextColor adds no event: it
// changes a stored colour that the next TextOut copies. SendGameOver and ShowStageClearMessage
// also run a test's callback, and RunStageSelect answers from values the test has set beforehand.
class CRecordingHost : public CGameHost {
public:
    enum class Kind {
        Background,
        Picture,
        Text,
        Line,
        Pixel,
        Show,
        WindowText,
        Cue,
        GameOver,
        Cursor,
        StageClearMessage,
        StageSelect
    };

    // One flat record serves all kinds. Fields a call does not set keep their defaults, so a Cue
    // event still reads Sheet::Submarine; check kind before trusting another field.
    struct Event {
        explicit Event(Kind k) : kind(k) {}
        Kind kind;
        Sheet sheet = Sheet::Submarine;
        // A StageSelect event keeps the stage number passed in here.
        int n = 0;  // picture number or cue number
        int x = 0;
        int y = 0;
        int x1 = 0;
        int y1 = 0;
        COLORREF colour = 0;  // text colour current at the time, or the pixel's colour
        std::string text;
    };

    // Number of pictures in each sheet; a picture outside draws nothing.
    static int SheetSize(Sheet sheet)
    {
        switch (sheet) {
        // SubmarineTest expects 2 * kind + direction, so kind 3 heading right is picture 7, the
        // last valid number.
        case Sheet::Submarine: return 8;
        case Sheet::Explosion: return 15;
        case Sheet::Small: return 18;
        case Sheet::Ship: return 2;
        case Sheet::Jellyfish: return 2;
        case Sheet::FireFish: return 4;
        case Sheet::Fireball: return 1;
        }
        // Reached by a Sheet value without a case; size 0 makes Pictures reject all its numbers.
        return 0;
    }

    void CopyBackground() override { Add(Event(Kind::Background)); }
    void DrawPicture(Sheet sheet, int n, int x, int y) override
    {
        Event e(Kind::Picture);
        e.sheet = sheet;
        e.n = n;
        e.x = x;
        e.y = y;
        Add(e);
    }
    void SetTextColor(COLORREF colour) override { m_crText = colour; }
    void TextOut(int x, int y, const std::string& text) override
    {
        Event e(Kind::Text);
        e.x = x;
        e.y = y;
        // Copied at call time, so a later SetTextColor does not change texts already recorded.
        e.colour = m_crText;
        e.text = text;
        Add(e);
    }
    void DrawLine(int x0, int y0, int x1, int y1) override
    {
        Event e(Kind::Line);
        e.x = x0;
        e.y = y0;
        e.x1 = x1;
        e.y1 = y1;
        Add(e);
    }
    void SetPixel(int x, int y, COLORREF colour) override
    {
        Event e(Kind::Pixel);
        e.x = x;
        e.y = y;
        e.colour = colour;
        Add(e);
    }
    void ShowFrame() override { Add(Event(Kind::Show)); }
    void DrawWindowText(int x, int y, COLORREF colour, const std::string& text) override
    {
        Event e(Kind::WindowText);
        e.x = x;
        e.y = y;
        e.colour = colour;
        e.text = text;
        Add(e);
    }
    void PlayCue(int number) override
    {
        Event e(Kind::Cue);
        e.n = number;
        Add(e);
    }
    void SendGameOver() override
    {
        Add(Event(Kind::GameOver));
        // The event is stored first, so the callback can already count it and may tick the world
        // again. Calling an empty std::function would throw, hence the test.
        if (onGameOver)
            onGameOver();
    }
    void MoveCursorToClient(int x, int y) override
    {
        Event e(Kind::Cursor);
        e.x = x;
        e.y = y;
        Add(e);
    }
    void ShowStageClearMessage(const std::string& text) override
    {
        Event e(Kind::StageClearMessage);
        e.text = text;
        Add(e);
        if (onStageClearMessage)
            onStageClearMessage();
    }
    bool RunStageSelect(int& nStageNo) override
    {
        Event e(Kind::StageSelect);
        // Must come before the assignment below, which overwrites the caller's number. When
        // stageSelectOk is false the caller's number stays as it was.
        e.n = nStageNo;
        Add(e);
        if (stageSelectOk)
            nStageNo = stageSelectAnswer;
        return stageSelectOk;
    }

    // Queries.
    std::vector<Event> Of(Kind kind) const
    {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.kind == kind)
                out.push_back(e);
        return out;
    }
    int Count(Kind kind) const { return static_cast<int>(Of(kind).size()); }

    // Pictures that actually show something: numbers outside the sheet draw nothing.
    std::vector<Event> Pictures(Sheet sheet) const
    {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.kind == Kind::Picture && e.sheet == sheet && e.n >= 0 && e.n < SheetSize(sheet))
                out.push_back(e);
        return out;
    }
    // Every DrawPicture call on the sheet, drawing or not.
    std::vector<Event> PictureCalls(Sheet sheet) const
    {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.kind == Kind::Picture && e.sheet == sheet)
                out.push_back(e);
        return out;
    }
    // Texts that show something (an empty text draws nothing).
    std::vector<Event> Texts() const
    {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.kind == Kind::Text && !e.text.empty())
                out.push_back(e);
        return out;
    }
    // Returns the oldest exact match, or null. The pointer leads into events, so Clear or the next
    // recorded call can invalidate it; read it before ticking again.
    const Event* FindText(const std::string& text) const
    {
        for (const Event& e : events)
            if (e.kind == Kind::Text && e.text == text)
                return &e;
        return nullptr;
    }
    // Plain numbers with repeats kept, so a test can compare a whole cue sequence with one vector.
    std::vector<int> Cues() const
    {
        std::vector<int> out;
        for (const Event& e : events)
            if (e.kind == Kind::Cue)
                out.push_back(e.n);
        return out;
    }

    // Drops the events but keeps the text colour, the callbacks and the stage select answer, so a
    // test can clear between ticks without setting up again.
    void Clear() { events.clear(); }

    std::vector<Event> events;
    std::function<void()> onGameOver;           // runs inside SendGameOver
    std::function<void()> onStageClearMessage;  // runs inside the modal box
    bool stageSelectOk = false;
    int stageSelectAnswer = 0;

private:
    void Add(const Event& e) { events.push_back(e); }

    COLORREF m_crText = 0;
};
