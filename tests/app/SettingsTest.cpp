// The options: kept in a group of their own that leaves the honor roll's bytes alone, read back
// by a new run, put into effect on the window and the sound, exchanged by their dialog, and
// their keys kept from the world.
#include "app/Settings.h"
#include "app/SettingsDlg.h"
#include "app/Sound.h"
#include "app/WindowScale.h"
#include "honor/HonorStore.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"

#include "MidSequenceGame.h"
#include "ModalAnswers.h"
#include "ProfileHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using ELanguage = CSettings::ELanguage;

// Follows the options from the stored profile to their effect. Tests on this fixture write a
// profile, read it back as a CSettings and compare whole values, so one field that goes astray
// fails the test. The dialog tests queue their answers before exec(), because exec() returns only
// once an answer has closed the dialog; the result is then read from m_settings. The last two
// tests drive a shown main window, one through its menu and one by key presses, and watch the game
// world behind it.
class SettingsTest : public CProfileHomeTest {
protected:
    // Every byte of the file outside the [Settings] group.
    static QByteArray OutsideSettings()
    {
        return ProfileOutsideGroup(WindowScaleProfile(), "[Settings]");
    }
};

// The rows share one profile and run in order, so each save also has to replace what the row
// before it stored: after "volume 0" the next row must read 37, and the fullscreen row must read
// the default volume again. The last row takes back the key bindings the same way.
TEST_F(SettingsTest, EachOptionIsKeptApartAndReadBackAndPutIntoEffect)
{
    // A profile with an honor roll and a window scale, as players have them.
    CHonorStore store;
    CHonorRoll roll;
    store.Load(roll);
    std::strcpy(roll[0].m_szName, "潜水员");
    roll[0].m_nPoints = 12345;
    ASSERT_TRUE(store.Save(roll));
    ASSERT_TRUE(SaveWindowScale(2));
    // Taken after the honor roll and the scale are stored and before the first SaveSettings(), so
    // it is the state that each later save must leave alone.
    const QByteArray before = OutsideSettings();

    EXPECT_EQ(LoadSettings(WindowScaleProfile()), CSettings()) << "nothing stored: today's game";
    struct CRow {
        const char* pszWhat;
        CSettings settings;
    };
    auto with = [](auto change) {
        CSettings s;
        change(s);
        return s;
    };
    const CRow rows[] = {
        {"English", with([](CSettings& s) { s.language = ELanguage::English; })},
        {"muted", with([](CSettings& s) { s.bMuted = true; })},
        {"volume 0", with([](CSettings& s) { s.nVolume = 0; })},
        {"volume 37 and muted", with([](CSettings& s) { s.nVolume = 37; s.bMuted = true; })},
        {"fullscreen", with([](CSettings& s) { s.bFullScreen = true; })},
        {"keys and pad buttons", with([](CSettings& s) {
             s.keys.BindKey(EAction::DropBow, 'A');
             s.keys.BindKey(EAction::Left, 'J');
             // The array is indexed by button and holds action numbers: South is left without an
             // action, while East gets Left, which also has the key J.
             s.keys.buttons[static_cast<int>(EBindableButton::South)] = kNoAction;
             s.keys.buttons[static_cast<int>(EBindableButton::East)] = static_cast<int>(EAction::Left);
         })},
        {"all back to the defaults", CSettings()},
    };
    CShellServices shell;
    // One sound object serves all rows while each row gets a new window, so ApplySettings() must
    // also take effects back: the row after "muted" expects Muted() to be false again.
    CSoundCues sound;
    for (const CRow& row : rows) {
        ASSERT_TRUE(SaveSettings(WindowScaleProfile(), row.settings)) << row.pszWhat;
        EXPECT_EQ(OutsideSettings(), before) << row.pszWhat << ": the other groups byte for byte";
        // What a new run reads, put into effect on a new window.
        const CSettings read = LoadSettings(WindowScaleProfile());
        EXPECT_EQ(read, row.settings) << row.pszWhat;
        CMainWindow window(shell, CMainWindow::COptions(false, false, 1u));
        window.show();
        ApplySettings(read, &window, &sound);
        EXPECT_EQ(window.FullScreen(), row.settings.bFullScreen) << row.pszWhat;
        if (row.settings.bFullScreen) {
            // The window system may resize the window some time after the request, so the geometry
            // is polled for up to 5 s instead of being compared once.
            QTRY_COMPARE_WITH_TIMEOUT(window.geometry(), window.screen()->geometry(), 5000);
        }
        EXPECT_EQ(sound.Muted(), row.settings.bMuted) << row.pszWhat;
        EXPECT_EQ(sound.Volume(), row.settings.nVolume) << row.pszWhat;
        EXPECT_EQ(window.Controls().KeyBindings(), row.settings.keys) << row.pszWhat;
    }
    CHonorRoll again;
    CHonorStore().Load(again);
    EXPECT_STREQ(again[0].m_szName, "潜水员");
    EXPECT_EQ(LoadWindowScale(), 2);
}

TEST_F(SettingsTest, UnusableStoredValuesKeepTheirDefaults)
{
    for (const char* group :
         {"Language=fr\nMute=2\nVolume=101\nFullScreen=yes\n", "Language=\nMute=-1\nVolume=-5\n",
          "Volume=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x32)\nMute=true\n", "Volume=50.5\nFullScreen=1x\n"}) {
        ASSERT_TRUE(WriteProfile(WindowScaleProfile(), QByteArray("[Settings]\n") + group));
        // The whole CSettings is compared, so a single accepted entry fails its group. Volume=101
        // and Volume=-5 lie outside the range, Volume=50.5 is no integer, and @Variant is the
        // notation QSettings uses for serialized values.
        EXPECT_EQ(LoadSettings(WindowScaleProfile()), CSettings()) << group;
    }
    // Keys count only as a whole set that could have been bound.
    for (const char* group : {"KeyBow=65\nKeyStern=65\n", "KeyBow=113\n", "KeyLeft=68\n",
                              "KeyBow=300\n", "KeyBow=-1\n", "PadSouth=5\n", "PadEast=-2\n",
                              "KeyBow=65\nPadWest=9\n"}) {
        ASSERT_TRUE(WriteProfile(WindowScaleProfile(), QByteArray("[Settings]\n") + group));
        // 65 is 'A', a key the first test could bind. In the first group it serves two actions; in
        // the last it stands beside an unusable PadWest, so the good key is dropped too.
        EXPECT_EQ(LoadSettings(WindowScaleProfile()).keys, CKeyBindings()) << group;
    }
}

// The key buttons take the next key; a key of another action or of the game is refused with
// a message and changes nothing; "restore defaults" gives the game's own keys back.
TEST(SettingsDialog, KeysAreBoundRefusedAndRestored)
{
    CSettingsDlg dlg;
    QStringList warnings;
    {
        CModalAnswers answers;
        // Then() only queues this answer; it runs inside exec() below, once the dialog is open.
        answers.Then([&](QWidget* modal) {
            auto* bow = modal->findChild<QPushButton*>(QStringLiteral("key2"));
            auto* stern = modal->findChild<QPushButton*>(QStringLiteral("key4"));
            auto* south = modal->findChild<QComboBox*>(QStringLiteral("pad0"));
            auto* defaults = modal->findChild<QPushButton*>(QStringLiteral("defaults"));
            ASSERT_TRUE(bow && stern && south && defaults);
            EXPECT_EQ(bow->text(), QStringLiteral("Z"));
            bow->click();
            QTest::keyClick(bow, Qt::Key_A);
            EXPECT_EQ(bow->text(), QStringLiteral("A"));
            // Refusals warn in a box of their own, answered here.
            for (const Qt::Key key : {Qt::Key_X, Qt::Key_F3, Qt::Key_5}) {
                // Set up before the key is sent, because the refusal opens a modal box and
                // keyClick() does not return until that box is closed. X is held by the stern
                // button, while F3 and 5 cannot be bound at all.
                AnswerModal([&](QWidget* box) {
                    warnings << box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
                    box->close();
                });
                bow->click();
                QTest::keyClick(bow, key);
            }
            EXPECT_EQ(stern->text(), QStringLiteral("X"));
            EXPECT_EQ(bow->text(), QStringLiteral("A")) << "a refused key changes nothing";
            south->setCurrentIndex(0);
            // setCurrentIndex() does not emit activated(), which Qt sends only for a user's
            // choice, so the test emits it. Entry 0 means no action, as the check of buttons[0]
            // below shows.
            emit south->activated(0);
            QTest::keyClick(modal, Qt::Key_Return);
        });
        ASSERT_EQ(dlg.exec(), QDialog::Accepted);
        EXPECT_EQ(answers.Pending(), 0);
    }
    EXPECT_EQ(warnings.size(), 3);
    // EXPECT_EQ does not stop the test, so the size guards the indexing.
    if (warnings.size() == 3) {
        EXPECT_EQ(warnings[0], QStringLiteral("X 已用于“从船尾投弹”。"));
        EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("F3 不能使用"))) << warnings[1].toStdString();
        EXPECT_TRUE(warnings[2].startsWith(QStringLiteral("5 不能使用"))) << warnings[2].toStdString();
    }
    EXPECT_EQ(dlg.m_settings.keys.Key(EAction::DropBow), 'A');
    EXPECT_EQ(dlg.m_settings.keys.buttons[0], kNoAction);

    CSettingsDlg restore;
    // Starts with the A key and the empty pad button from the first dialog, so that restoring has
    // something to undo.
    restore.m_settings = dlg.m_settings;
    CModalAnswers again;
    again.Then([](QWidget* modal) {
        modal->findChild<QPushButton*>(QStringLiteral("defaults"))->click();
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_EQ(restore.exec(), QDialog::Accepted);
    EXPECT_EQ(restore.m_settings.keys, CKeyBindings());
}

// Both rounds make the same edits and differ only in the closing key, Return or Escape, so that
// key alone decides whether the edits arrive in m_settings.
TEST(SettingsDialog, ShowsTheOptionsAndReturnsThemOnlyOnOk)
{
    CSettings preset;
    preset.nVolume = 40;
    preset.bMuted = true;
    for (const bool ok : {true, false}) {
        CSettingsDlg dlg;
        dlg.m_settings = preset;
        CModalAnswers answers;
        answers.Then([ok](QWidget* modal) {
            auto* language = modal->findChild<QComboBox*>(QStringLiteral("language"));
            auto* volume = modal->findChild<QSlider*>(QStringLiteral("volume"));
            auto* value = modal->findChild<QSpinBox*>(QStringLiteral("volumeValue"));
            auto* mute = modal->findChild<QCheckBox*>(QStringLiteral("mute"));
            auto* full = modal->findChild<QCheckBox*>(QStringLiteral("fullScreen"));
            ASSERT_TRUE(language && volume && value && mute && full);
            EXPECT_EQ(language->currentText(), QStringLiteral("中文"));
            EXPECT_EQ(volume->value(), 40);
            EXPECT_EQ(value->value(), 40) << "the number follows the slider";
            EXPECT_TRUE(mute->isChecked());
            EXPECT_FALSE(full->isChecked());
            language->setCurrentIndex(1);
            // Goes through the number box this time: the 85 must reach the slider at once and
            // nVolume after Ok.
            value->setValue(85);
            EXPECT_EQ(volume->value(), 85) << "the slider follows the number";
            mute->setChecked(false);
            full->setChecked(true);
            QTest::keyClick(modal, ok ? Qt::Key_Return : Qt::Key_Escape);
        });
        const int result = dlg.exec();
        EXPECT_EQ(answers.Pending(), 0);
        EXPECT_EQ(result, ok ? QDialog::Accepted : QDialog::Rejected);
        if (ok) {
            EXPECT_EQ(dlg.m_settings.language, ELanguage::English);
            EXPECT_EQ(dlg.m_settings.nVolume, 85);
            EXPECT_FALSE(dlg.m_settings.bMuted);
            EXPECT_TRUE(dlg.m_settings.bFullScreen);
        } else {
            EXPECT_EQ(dlg.m_settings, preset) << "Cancel returns nothing";
        }
    }
}

// The options dialog from the menu bar's last item, under the automatic pause.
TEST(SettingsMenu, TheLastItemOpensTheOptionsWithTheGamePaused)
{
    // Stands in for the options dialog: it notes the state at the moment it is called and returns
    // at once. The pause has to be read in here, since it is over by the time trigger() returns.
    struct CShell : CShellServices {
        void ShowSettings(QWidget* parent) override
        {
            ++nShown;
            nPauseState = pWindow->World().m_nPauseState;
            bParent = parent == pWindow;
        }
        CMainWindow* pWindow = nullptr;
        int nShown = 0;
        int nPauseState = 0;
        bool bParent = false;
    } shell;
    CMainWindow window(shell, CMainWindow::COptions(false, false, 1u));
    shell.pWindow = &window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.OnCommand(ID_GAME_START);
    QAction* last = window.MenuActions().constLast();
    EXPECT_EQ(last->text(), QStringLiteral("设置"));
    last->trigger();
    EXPECT_EQ(shell.nShown, 1);
    EXPECT_EQ(shell.nPauseState, 1) << "paused while it is open";
    EXPECT_TRUE(shell.bParent);
    EXPECT_NE(window.World().m_nPauseState, 1) << "resumed after it";
}

TEST(SettingsKeys, MuteAndFullScreenKeysReachNeitherTheWorldNorTheHiddenSequence)
{
    CShellServices shell;
    CMainWindow window(shell, CMainWindow::COptions(false, false, 1u));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int mutes = 0;
    QObject::connect(&window, &CMainWindow::muteKey, [&] { ++mutes; });
    // The game starts two steps into the sequence, so a key that reached it would show as a change
    // of position; from 0 a reset could not be seen.
    CMidSequenceGame game(window);
    ASSERT_EQ(game.SequencePos(), 2);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The total expected after the key, not the change it makes. Fullscreen goes on with F11,
        // off with Alt+Return and on again with Alt+Enter on the keypad; then the second Ctrl+M
        // brings the count to 2 and leaves fullscreen alone.
        int nMutes;
        bool bFullScreen;
    } keys[] = {
        {Qt::Key_M, Qt::ControlModifier, 1, false},
        {Qt::Key_F11, Qt::NoModifier, 1, true},
        {Qt::Key_Return, Qt::AltModifier, 1, false},
        {Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, 1, true},
        {Qt::Key_M, Qt::ControlModifier, 2, true},
        {Qt::Key_F11, Qt::NoModifier, 2, false},
    };
    for (const auto& k : keys) {
        game.Press(k.key, k.modifiers);
        const std::string what = QKeySequence(k.key | k.modifiers).toString().toStdString();
        EXPECT_EQ(mutes, k.nMutes) << what;
        EXPECT_EQ(window.FullScreen(), k.bFullScreen) << what;
        game.ExpectUntouched(what);
    }
}

}  // namespace
