/*
 * Checks that interface clicks travel through the game command manager: recorded live, written to
 * a command file and replayed from it. A live click enters through OnMouseButton and waits as a
 * pending command until the frames carry it out into the record; a replayed one comes from the
 * file and goes out to the movie. The GFx call log tells the two apart, so the tests that read it
 * clear it right before the frames they judge.
 */
#include "agCommandTestSupport.h"

#include "TestSupport/tfGolden.h"
#include "TestSupport/ciTestEngineLink.h"
#include "ciScaleformManager.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "vcmCommandUIMouseClick.h"

namespace
{
const char* const s_szClickPanel = "Game/Dev/GameClient/Appli/AppliGame/tests/data/clickpanel.txt";

std::string agClickEvent(const char* kind)
{
    return std::string("View.HandleEvent ") + s_szClickPanel + " " + kind + " 640 480 0 0 0 0 0 0";
}
} // namespace

// The game command manager with everything recorded and a live interface
// showing one movie.
class agInterfaceClickFixture : public agCommandFixture
{
protected:
    void SetUp() override
    {
        agCommandFixture::SetUp();
        tfGFxReset();
        SetBool("Command/FullRecord", true);
    }
    // The interface goes first, stopped and exited before it is deleted, while the command fixture
    // and the GFx state behind its movie are still there.
    void TearDown() override
    {
        if (m_pInterface)
        {
            m_pInterface->Stop();
            m_pInterface->Exit();
            OX_DELETE(m_pInterface);
        }
        agCommandFixture::TearDown();
        tfGFxReset();
    }
    ciScaleformManager& StartInterface()
    {
        m_pInterface = OX_NEW(1) ciScaleformManager();
        EXPECT_TRUE(m_pInterface->Init());
        GFxMovieView* movie = m_pInterface->CreateMovie(oxString(s_szClickPanel));
        // EXPECT is used because a fatal ASSERT returns nothing and does not compile in a function
        // that returns a reference; the check below then guards against null.
        EXPECT_NE(nullptr, movie);
        if (movie)
            movie->SetVisible(true);
        return *m_pInterface;
    }
    agGameCommandManager& RecordPressAndRelease()
    {
        agGameCommandManager& manager = MakeManager();
        // Version and save id are pinned so that nothing in them varies between runs when the
        // written file is compared with the golden one.
        manager.SetVersion(cbVersion(1, 0, 406, 0));
        manager.SetSaveIdSource([]() { return 7; });
        ciScaleformManager& ui = StartInterface();
        ui.OnMouseButton(true, 0, 640, 480);
        ui.OnMouseButton(false, 0, 640, 480);
        return manager;
    }

    ciTestEngineLink m_Screen{800.0f, 600.0f, false};
    ciScaleformManager* m_pInterface = nullptr;
};

TEST_F(agInterfaceClickFixture, LiveClicksQueueOneCommandEachAndCarryingThemOutChangesNothing)
{
    agGameCommandManager& manager = RecordPressAndRelease();
    m_pInterface->OnMouseButton(true, 1, 640, 480); // only the left button is recorded
    m_pInterface->OnMouseButton(false, 2, 640, 480);
    EXPECT_EQ(2u, manager.GetPendingCount());
    tfGFxClearCallLog();
    for (int i = 0; i < 3; ++i)
        Frame(0.02f);
    // The interface handled these clicks when they were made, so carrying out their commands must
    // not send the movie the same events again.
    EXPECT_TRUE(tfGFxFindCalls("View.HandleEvent").empty());
    ASSERT_EQ(2u, manager.GetRecord().size());
    const vcmCommandUIMouseClick* press = dynamic_cast<const vcmCommandUIMouseClick*>(manager.GetRecord()[0]);
    const vcmCommandUIMouseClick* release = dynamic_cast<const vcmCommandUIMouseClick*>(manager.GetRecord()[1]);
    ASSERT_NE(nullptr, press);
    ASSERT_NE(nullptr, release);
    EXPECT_TRUE(press->IsPress());
    EXPECT_FALSE(release->IsPress());
    EXPECT_EQ(640, release->GetMousePos().x);
    EXPECT_EQ(480, release->GetMousePos().y);
}

TEST_F(agInterfaceClickFixture, PressAndReleaseAreWrittenByteForByteAndReadBackUnchanged)
{
    agGameCommandManager& manager = RecordPressAndRelease();
    for (int i = 0; i < 3; ++i)
        Frame(0.02f);
    ASSERT_EQ(2u, manager.GetRecord().size());
    ASSERT_TRUE(manager.SerializeCommandFile("clicks/first.xml", false));
    const std::string first = ReadText(LocalPath("clicks/first.xml"));
    tfExpectGolden(tfGoldenPath("AppliGame", "UIMouseClick.Commands.xml"),
                   std::vector<unsigned char>(first.begin(), first.end()));

    // Reading replaces the record instead of adding to it: 2 commands remain, not 4. Writing them
    // once more must give the first text, which shows that nothing was lost in reading.
    ASSERT_TRUE(manager.SerializeCommandFile("clicks/first.xml", true));
    ASSERT_EQ(2u, manager.GetRecord().size());
    ASSERT_TRUE(manager.SerializeCommandFile("clicks/second.xml", false));
    EXPECT_EQ(first, ReadText(LocalPath("clicks/second.xml")));
}

TEST_F(agInterfaceClickFixture, ReplayedClicksReachTheInterfaceAndAreNotRecordedAgain)
{
    agGameCommandManager& manager = MakeManager();
    std::vector<unsigned char> golden;
    ASSERT_TRUE(tfReadGolden(tfGoldenPath("AppliGame", "UIMouseClick.Commands.xml"), golden));
    WriteText(LocalPath("clicks/replay.xml"), std::string(golden.begin(), golden.end()));
    StartInterface();
    ASSERT_TRUE(manager.LoadAndReplayFile("clicks/replay.xml", 0));
    tfGFxClearCallLog();
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.02f);
        // Full recording is on from SetUp, so a replayed click that went through the live path
        // would show up here as a new pending command.
        EXPECT_EQ(0u, manager.GetPendingCount()) << "frame " << i;
    }
    EXPECT_EQ((std::vector<std::string>{agClickEvent("2"), agClickEvent("3")}), tfGFxFindCalls("View.HandleEvent"));
    EXPECT_TRUE(manager.GetRecord().empty());
}
