/*
 * Runs the commands that change the state, load or save scenes, set the time speed and switch the
 * game mode, without the rest of the game behind them. Each test sets a command up from its texts
 * through InitWith and then looks at the values read from them, at the effect of Execute, or at
 * both. Effects show up in the fixture's journal, message list and log. The journal and message
 * list keep growing, so they are cleared where one test runs several commands and counts what each
 * sent.
 */
#include "vcmViewTestReceivers.h"

#include "vcmCommandChangeState.h"
#include "vcmCommandGameMode.h"
#include "vcmCommandScene.h"
#include "vcmCommandTime.h"

TEST_F(vcmViewCommandFixture, ChangeStateUnknownNameIsAnErrorAndSendsNothing)
{
    // State names are matched with their letter case, so "play" does not find "PLAY".
    m_Receivers.m_States["PLAY"] = 0;
    vcmCommandChangeState command(&m_Desc);
    // The set-up does not look the name up; an unknown state only fails in Execute.
    ASSERT_TRUE(InitWith(command, "play", "Main"));
    EXPECT_FALSE(command.Execute());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Can't find state <play>"));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
    EXPECT_TRUE(m_Messages.empty());
    EXPECT_FALSE(InitWith(command, nullptr, "x"));
}

TEST_F(vcmViewCommandFixture, ChangeStateGivesLoadingItsPiecesAndOthersTheirScreen)
{
    m_Receivers.m_States["LOADING"] = 11;
    m_Receivers.m_States["PLAY"] = 0;
    vcmCommandChangeState loading(&m_Desc);
    // The second text is cut at ';' and each piece goes to the state with its index, 0 and 1 here.
    // The closing ';' adds no third, empty piece.
    ASSERT_TRUE(InitWith(loading, "LOADING", "LoadScreen;saves/a.city;"));
    EXPECT_TRUE(loading.IsBlocking());
    EXPECT_TRUE(loading.Execute());
    EXPECT_EQ((std::vector<std::string>{"StateMessage 11 0 LoadScreen", "StateMessage 11 1 saves/a.city"}),
              m_Receivers.m_Journal);
    // Besides the journal entries, one message asks for the change and carries the state's number,
    // 11.
    ASSERT_EQ(1u, m_Messages.size());
    EXPECT_EQ(vbEMessageType_REQUESTSTATECHANGE, m_Messages[0].GetType());
    EXPECT_EQ(11, m_Messages[0].GetParam<s32>(0));

    m_Receivers.m_Journal.clear();
    vcmCommandChangeState play(&m_Desc);
    // A state other than LOADING gets the second text as its screen. With none given the name is
    // empty, which leaves the space at the end of the entry.
    ASSERT_TRUE(InitWith(play, "PLAY", nullptr));
    EXPECT_TRUE(play.Execute());
    EXPECT_EQ((std::vector<std::string>{"Screen 0 "}), m_Receivers.m_Journal);
}

TEST_F(vcmViewCommandFixture, SceneReadsItsWords)
{
    // What GetScene gives when the scene word is not known: "load:nowhere" is still accepted, so
    // the caller can't tell from the set-up's result.
    const u32 unset = 0xCDCDCDCDu;
    // The first text is "type:scene:path". Type and scene may be words in either letter case or
    // numbers, so "1:0" saves scene 0. Missing later words give 0, while an unknown path word
    // gives 3. An unknown or empty type and an absent file name are refused.
    struct Case
    {
        const char* first;
        const char* second;
        bool ok;
        s32 type;
        u32 scene;
        s32 pathType;
    } cases[] = {
        {"load:game:e_install", "a.city", true, vcmECommandSceneType_LOAD, 0, 0},
        {"load:game:elsewhere", "a.city", true, vcmECommandSceneType_LOAD, 0, 3},
        {"LOAD", "a.city", true, vcmECommandSceneType_LOAD, 0, 0},
        {"1:0", "b.city", true, vcmECommandSceneType_SAVE, 0, 0},
        {"save:earthview", "b.city", true, vcmECommandSceneType_SAVE, 1, 0},
        {"load:nowhere", "a.city", true, vcmECommandSceneType_LOAD, unset, 0},
        {"unload:game", "a.city", false, 0, 0, 0},
        {"", "a.city", false, 0, 0, 0},
        {"load", nullptr, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        vcmCommandScene command(&m_Desc);
        ASSERT_EQ(c.ok, InitWith(command, c.first, c.second));
        if (!c.ok)
            continue;
        EXPECT_EQ(c.type, command.GetType().GetValue());
        EXPECT_EQ(c.scene, command.GetScene());
        EXPECT_EQ(c.pathType, command.GetPathType());
        EXPECT_STREQ(c.second, command.GetFilename().c_str());
    }
}

TEST_F(vcmViewCommandFixture, SceneSendsTheMessageOfItsType)
{
    // Saving and light saving send the same message and differ only in the full flag, 1 against 0.
    // The file name travels as the message's text, and DESTROY accepts an empty one.
    struct Case
    {
        const char* first;
        const char* file;
        s32 message;
        u8 full;
        const char* text;
    } cases[] = {
        {"DESTROY:GAME", "", vbEMessageType_ONDESTROYSCENE, 0, ""},
        {"CREATE:GAME", "Data/Config/SceneCreationSettings_PLAYBACK.cfg", vbEMessageType_ONCREATESCENE, 0,
         "Data/Config/SceneCreationSettings_PLAYBACK.cfg"},
        {"LIGHTSAVE:GAME:x", "c.city", vbEMessageType_ONSAVESCENE, 0, "c.city"},
        {"SAVE:GAME:x", "c.city", vbEMessageType_ONSAVESCENE, 1, "c.city"},
        {"LOAD:BUILDINGEDITOR", "d.city", vbEMessageType_ONLOADSCENE, 1, "d.city"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        // The messages of the earlier cases would otherwise break the count of one below.
        m_Messages.clear();
        vcmCommandScene command(&m_Desc);
        ASSERT_TRUE(InitWith(command, c.first, c.file));
        EXPECT_TRUE(command.Execute());
        ASSERT_EQ(1u, m_Messages.size());
        EXPECT_EQ(c.message, m_Messages[0].GetType());
        // The scene goes out as a signed parameter, hence the cast of the getter's unsigned value.
        EXPECT_EQ((s32)command.GetScene(), m_Messages[0].GetParam<s32>(vcmCommandScene::E_PARAM_SCENE));
        EXPECT_EQ(c.full, m_Messages[0].GetParam<u8>(vcmCommandScene::E_PARAM_FULL));
        EXPECT_STREQ(c.text, m_Messages[0].m_Text.c_str());
    }
}

TEST_F(vcmViewCommandFixture, TimeReadsWordsAndLeadingNumbers)
{
    // Words are read in any letter case. Otherwise the text must begin with a number, after
    // optional blanks: "3ab" gives 3 and "ab3" is refused. The index is unsigned, so -1 becomes
    // 0xFFFFFFFF and is not rejected.
    struct Case
    {
        const char* first;
        bool ok;
        s32 type;
        u32 index;
    } cases[] = {
        {"3", true, vcmECommandTime_SETSPEED, 3},
        {"3ab", true, vcmECommandTime_SETSPEED, 3},
        {"  -1", true, vcmECommandTime_SETSPEED, 0xFFFFFFFFu},
        {"pAuSe", true, vcmECommandTime_PAUSE, 0},
        {"RESUME", true, vcmECommandTime_RESUME, 0},
        {"restore", true, vcmECommandTime_RESTORESPEED, 0},
        {"ab3", false, 0, 0},
        {"", false, 0, 0},
        {nullptr, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first ? c.first : "(null)");
        vcmCommandTime command(&m_Desc);
        ASSERT_EQ(c.ok, InitWith(command, c.first, nullptr));
        if (!c.ok)
            continue;
        EXPECT_EQ(c.type, command.GetInfoType().GetValue());
        EXPECT_EQ(c.index, command.GetTimeIndex());
    }
}

TEST_F(vcmViewCommandFixture, GameModeReadsTheActionAndTheTimerName)
{
    // The action is the word in any letter case or the number 1; 0 and 2 are refused. The timer
    // name ends at the first ';', so "Sim;anything" gives "Sim". An empty or absent name is
    // refused.
    const struct Case
    {
        const char* first;
        const char* second;
        bool ok;
        const char* mode;
    } cases[] = {
        {"changemode", "GemSki", true, "GemSki"},
        {"ChangeMode", "Sim;anything", true, "Sim"},
        {"1", "GemBeach;", true, "GemBeach"},
        {"changemode", "", false, "Sim"},
        {"changemode", nullptr, false, "Sim"},
        {"unknowncommand", "GemSki", false, "Sim"},
        {"0", "GemSki", false, "Sim"},
        {"2", "GemSki", false, "Sim"},
        {"mode", "GemSki", false, "Sim"},
        {nullptr, "GemSki", false, "Sim"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first ? c.first : "(null)") + " / " + (c.second ? c.second : "(null)"));
        vcmCommandGameMode command(&m_Desc);
        ASSERT_EQ(c.ok, InitWith(command, c.first, c.second));
        // Checked for refused rows too: the mode must still be "Sim" after a failed set-up, even
        // when the second text named another timer.
        EXPECT_EQ(std::string(c.mode), command.GetMode().c_str());
        if (c.ok)
            EXPECT_TRUE(command.GetAction() == vcmECommandGameMode_CHANGEMODE);
        else
            // A command that failed its set-up does nothing when run.
            EXPECT_FALSE(command.Execute());
    }
}
