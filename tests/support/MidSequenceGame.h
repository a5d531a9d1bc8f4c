// A game in play with the ruler on, so that a digit would move the ship, and the first two
// letters of the hidden sequence typed: what a window's own key must leave alone.
#pragma once

#include "ui/window/MainWindow.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>

class CMidSequenceGame {
public:
    explicit CMidSequenceGame(CMainWindow& window) : m_window(window)
    {
        window.OnCommand(ID_GAME_START);
        window.World().ApplyItem(5);
        QTest::keyClick(window.PlayField(), Qt::Key_D);
        QTest::keyClick(window.PlayField(), Qt::Key_I);
        m_nShipX = window.World().m_nShipX;
    }

    int SequencePos() { return m_window.Controls().g_nKeySeqPos; }

    // The combination's own key, pressed and let go; a modifier pressed alone is a key of its
    // own, which ends a run as any other key does.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::simulateEvent(m_window.PlayField(), true, key, modifiers, QString(), false);
        QTest::simulateEvent(m_window.PlayField(), false, key, modifiers, QString(), false);
    }

    void ExpectUntouched(const std::string& what)
    {
        EXPECT_EQ(SequencePos(), 2) << what << ": the run of letters goes on";
        EXPECT_EQ(m_window.World().m_nShipX, m_nShipX) << what << ": not a digit to the ship";
        EXPECT_EQ(m_window.World().m_nChargeCount, 0) << what;
    }

private:
    CMainWindow& m_window;
    int m_nShipX = 0;
};
