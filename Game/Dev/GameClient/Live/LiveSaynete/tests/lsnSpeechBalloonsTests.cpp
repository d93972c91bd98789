// The speech balloons over the real balloon renderer, text manager, cursor manager and
// localisation table: stacking at one anchor, the grow and shrink animations with the text's
// fading, the icon or full form by the cursor, the null-entity assertion, entities without
// display, expiry handing the message back, the re-anchoring frame when pedestrians appear.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfTestSupport.h"
#include "cbGlobalSettings.h"
#include "cloLocalizationManager.h"
#include "dbCursorManager.h"
#include "dgBalloonManager.h"
#include "gtTextEntry.h"
#include "gtTextEntryList.h"
#include "gtTextManager.h"
#include "lsnBalloonManager.h"
#include "lsnMessageWorld.h"
#include "lviLiveInfoPool.h"
#include "oxStringUtils.h"

namespace
{
// Runs the balloon manager inside the simulated message world, with the real renderer, text
// manager, cursor manager and localisation table built on top of it. A test queues messages with
// Add, lets Frame pick and age them, then calls ClearDrawn and Frame(0.f), so that Frames and
// Texts report exactly one drawn frame. Whether a balloon is drawn as an icon or with its text
// depends on the cursor position, which tests aim through Centre.
class SpeechBalloons : public lsnMessageWorld
{
protected:
    void SetUp() override
    {
        lsnMessageWorld::SetUp();
        cbGlobalSettings::Create();
        const std::string path = std::string(tfTestTempRoot()) + "/lsn_balloon_settings.cfg";
        {
            // The inner scope closes the stream, so the settings are flushed to disk before
            // SerializeFile reads them back.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Localization>\n\t<Language>en</Language>\n"
                   "</Localization>\n";
        }
        ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->SerializeFile(path.c_str(), true));
        // The table folder is static state, so it has to be set before Init loads the table, and
        // TearDown puts the default folder back for later tests.
        cloLocalizationManager::s_SetTableFolder(tfGoldenPath("LiveSaynete", "localization").c_str());
        m_pTexts = std::make_unique<cloLocalizationManager>();
        ASSERT_TRUE(m_pTexts->Init());
        gtTextManager::s_Create();
        gtTextManager::s_GetInstance()->CreateFonts();
        m_pRenderer = dgBalloonManager::Create();
        m_pRenderer->Init();
        ASSERT_TRUE(m_pRenderer->CreateResources());
        m_pCursors = std::make_unique<dbCursorManager>();
        // Parks the cursor far off the screen, so every balloon starts as an icon until a test
        // moves the cursor over it.
        m_pCursors->SetCursorPosition(P2s32(-1000, -1000));
        // The expected scales and alphas in the animation test are worked out from this half
        // second; changing it invalidates those rows.
        Balloons()->SetAnimationDuration(0.5f);
    }
    void TearDown() override
    {
        // The world goes down first, while the renderer, texts and settings its balloons were run
        // over still exist; the rest follows roughly in reverse order of creation.
        lsnMessageWorld::TearDown();
        m_pCursors.reset();
        dgBalloonManager::Destroy();
        gtTextManager::s_Destroy();
        m_pTexts->Exit();
        m_pTexts.reset();
        cloLocalizationManager::s_SetTableFolder("data/localization");
        cbGlobalSettings::Destroy();
    }
    lsnBalloonManager* Balloons() const
    {
        // The cast is unchecked: it relies on the controller registered for the balloon kind being
        // an lsnBalloonManager.
        return static_cast<lsnBalloonManager*>(Messages()->GetController(lsnMessageManager::E_KIND_BALLOON));
    }
    // What the renderer was sent since the last call: frames and full-form texts.
    size_t Frames() const
    {
        // Geometry adds up in the batch until ClearDrawn, and each balloon contributes one, as
        // icon or as full form. Before anything is drawn there may be no renderer or no chunk,
        // which counts as zero.
        const dgBalloonRenderer* renderer = m_pRenderer->GetRenderer();
        return renderer && renderer->GetChunkCount() ? (size_t)renderer->GetChunk(0)->GetBatch()->GetGeometryCount()
                                                     : 0u;
    }
    const oxVector<gtTextEntry>& Texts() const { return gtTextManager::s_GetInstance()->GetQueue(1)->GetEntries(); }
    // Empties both the balloon geometry and text queue 1, the queue that Texts reads. Without it,
    // counts from earlier frames would be added to the next one.
    void ClearDrawn()
    {
        m_pRenderer->Clear();
        gtTextManager::s_GetInstance()->GetQueue(1)->Clear();
    }
    // The record's balloon centre on the screen.
    static P2s32 Centre(const lsnMessageRecord& record)
    {
        // The balloon's centre lies half its offset back from the projected anchor. With a screen
        // position of (128, 125) and an offset of (0, 40), the centre is (128, 105).
        return P2s32((s32)std::lround(record.m_ScreenPosition.x - record.m_Offset.x * 0.5f),
                     (s32)std::lround(record.m_ScreenPosition.y - record.m_Offset.y * 0.5f));
    }

    std::unique_ptr<cloLocalizationManager> m_pTexts;
    // Obtained from Create and released through Destroy, so the fixture must not delete it.
    dgBalloonManager* m_pRenderer = nullptr;
    std::unique_ptr<dbCursorManager> m_pCursors;
};
} // namespace

TEST_F(SpeechBalloons, BalloonsOfOneAnchorStackSeventyTwoPixelsApart)
{
    lviCoLiveInfoContainer* container = NewBuilding(P3f(0.f, 0.f, 0.f));
    for (int i = 0; i < 3; ++i)
        Add(container, lviLiveInfo::E_KIND_BALLOON, 5, 100.f, "Balloon_Hello");
    for (int i = 0; i < 3; ++i)
        Frame(1.01f);
    ClearDrawn();
    // A zero step draws the balloons without ageing them, so the counts below belong to this frame
    // alone.
    Frame(0.f);
    const std::vector<lsnMessageRecord>& records = Balloons()->GetRecords();
    ASSERT_EQ(3u, records.size());
    for (size_t k = 0; k < records.size(); ++k)
    {
        SCOPED_TRACE(k);
        // Raised 3.0 over the node (no position component), projected through the viewport.
        EXPECT_EQ(P3f(0.f, 0.f, 3.f), records[k].m_Anchor);
        EXPECT_EQ(P2f(128.f, 125.f), records[k].m_ScreenPosition);
        EXPECT_EQ(0.f, records[k].m_Offset.x);
        // Measured against the first record because its own offset depends on the text height; the
        // differences are 0, 72 and 144.
        EXPECT_FLOAT_EQ(72.f * (f32)k, records[k].m_Offset.y - records[0].m_Offset.y);
    }
    // The first sits its box height up; the cursor is elsewhere: three icons and no text.
    EXPECT_FLOAT_EQ(records[0].m_afBox[3] - records[0].m_afBox[1], records[0].m_Offset.y);
    EXPECT_EQ(3u, Frames());
    EXPECT_TRUE(Texts().empty());
}

TEST_F(SpeechBalloons, GrowAndShrinkScaleTheBalloonAndFadeItsText)
{
    struct Row
    {
        const char* m_pName;
        u32 m_uFadeIn;
        u32 m_uFadeOut;
        f32 m_fLifetime;
        f32 m_fElapsed;
        f32 m_fScale;
        u32 m_uAlpha;
    };
    const f32 pi = 3.14159265f;
    // Progress p is the time into a fade divided by 0.5 s. Growing gives sin(p * pi / 2) and alpha
    // 255 * p cut to a whole number; shrinking gives one minus that sine and 255 minus that alpha.
    // At p = 0.5 the alphas are therefore 127 going in and 128 going out. With a life of 0.8 s the
    // fade-out starts at 0.3 s and overlaps the fade-in: at 0.4 s the fade-in wins with p = 0.8
    // and alpha 204, while at 0.6 s the fade-out has p = 0.6 and alpha 255 - 153 = 102.
    const Row rows[] = {
        {"fade-in half way", 1, 2, 10.f, 0.25f, std::sin(0.25f * pi), 127},
        {"between the fades", 1, 2, 10.f, 5.f, 1.f, 255},
        {"fade-out half way", 1, 2, 10.f, 9.75f, 1.f - std::sin(0.25f * pi), 128},
        {"short life, both apply: fade-in first", 1, 2, 0.8f, 0.4f, std::sin(0.4f * pi), 204},
        {"short life, past the fade-in", 1, 2, 0.8f, 0.6f, 1.f - std::sin(0.3f * pi), 102},
        {"index 3: no animation, no fading", 3, 3, 10.f, 0.25f, 1.f, 255},
        {"index 3: no fading out", 3, 3, 10.f, 9.75f, 1.f, 255},
        {"index 0: scale 1, fading in", 0, 0, 10.f, 0.25f, 1.f, 127},
        {"index 0: scale 1, fading out", 0, 0, 10.f, 9.75f, 1.f, 128},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        lviLiveInfoBalloon message;
        message.m_uTextColour = 0xFF102030u;
        message.m_uFadeIn = row.m_uFadeIn;
        message.m_uFadeOut = row.m_uFadeOut;
        message.m_fDuration = row.m_fLifetime;
        message.m_fElapsed = row.m_fElapsed;
        // Zeroed on each pass, so a matching scale or colour can only have been written by
        // Animate.
        P2f scale(0.f, 0.f);
        u32 colour = 0;
        Balloons()->Animate(message, scale, colour);
        EXPECT_NEAR(row.m_fScale, scale.x, 1e-5f);
        EXPECT_EQ(scale.x, scale.y);
        EXPECT_EQ(row.m_uAlpha, colour >> 24);
        // Fading touches the top byte only; the red, green and blue of the message colour must
        // come through unchanged.
        EXPECT_EQ(0x102030u, colour & 0xFFFFFFu);
    }
    // An animation writes nothing once its duration is over.
    P2f scale(7.f, 7.f), offset(7.f, 7.f);
    // Reaching the duration exactly already counts as over. The sevens are markers that show the
    // scale was left alone.
    EXPECT_FALSE(Balloons()->GetAnimation(1)->Apply(0.5f, 0.5f, scale, offset));
    EXPECT_EQ(P2f(7.f, 7.f), scale);
    // At time zero the shrink is still at full size, 1 - sin(0) = 1, and the call also overwrites
    // the offset marker with zero.
    EXPECT_TRUE(Balloons()->GetAnimation(2)->Apply(0.5f, 0.f, scale, offset));
    EXPECT_EQ(P2f(1.f, 1.f), scale);
    EXPECT_EQ(P2f(0.f, 0.f), offset);
}

TEST_F(SpeechBalloons, TheCursorOverABoxOpensThatBalloonIntoItsText)
{
    lviCoLiveInfoContainer* left = NewBuilding(P3f(-60.f, 0.f, 0.f));
    lviCoLiveInfoContainer* right = NewBuilding(P3f(60.f, 0.f, 0.f));
    Add(left, lviLiveInfo::E_KIND_BALLOON, 9, 100.f, "Balloon_Long");
    Add(right, lviLiveInfo::E_KIND_BALLOON, 5, 100.f, "Balloon_Hello");
    Frame(1.01f);
    Frame(1.01f);
    ClearDrawn();
    Frame(0.f);
    ASSERT_EQ(2u, Balloons()->GetRecordCount());
    EXPECT_EQ(2u, Frames());
    EXPECT_TRUE(Texts().empty());
    // This reference is used across the later frames, so no balloon may be added or removed while
    // the rows run; the 100 s lifetimes and zero steps ensure that.
    const lsnMessageRecord& second = Balloons()->GetRecords()[1];
    // The rows below aim at the right-hand balloon, so the record order is confirmed before its
    // box is used.
    ASSERT_EQ(right->GetEntity(), second.m_pEntity);
    // The box is the text's size in font 1 plus the renderer's margins and base width.
    u32 w = 0, h = 0;
    gtTextManager::s_GetInstance()->GetTextSize(oxStringUtil::Utf8ToWide("Hello"), 1, w, h);
    EXPECT_FLOAT_EQ((f32)w + m_pRenderer->GetHorizontalTextMargin() + m_pRenderer->GetBaseWidth(),
                    second.m_afBox[2] - second.m_afBox[0]);
    EXPECT_FLOAT_EQ((f32)h + m_pRenderer->GetVerticalTextMargin(), second.m_afBox[3] - second.m_afBox[1]);

    struct Row
    {
        const char* m_pName;
        P2s32 m_Cursor;
        size_t m_uTexts;
    };
    const P2s32 centre = Centre(second);
    // Box edges are relative to the centre, and the top one is negative. The right edge is
    // inclusive: for an edge at 40.5, a cursor 40 pixels right of the centre opens the balloon and
    // one 41 pixels right does not.
    const Row rows[] = {
        {"centre", centre, 1},
        {"right edge", P2s32(centre.x + (s32)std::floor(second.m_afBox[2]), centre.y), 1},
        {"past the right edge", P2s32(centre.x + (s32)std::floor(second.m_afBox[2]) + 1, centre.y), 0},
        {"past the top", P2s32(centre.x, centre.y + (s32)std::floor(second.m_afBox[1]) - 1), 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        m_pCursors->SetCursorPosition(row.m_Cursor);
        ClearDrawn();
        Frame(0.f);
        // Opening a balloon swaps its form without adding geometry, so the count stays at two
        // whether or not a text is queued.
        EXPECT_EQ(2u, Frames());
        ASSERT_EQ(row.m_uTexts, Texts().size());
        if (!row.m_uTexts)
            continue;
        const gtTextEntry& text = Texts()[0];
        EXPECT_EQ(std::string("Hello"), oxStringUtil::WideToUtf8(text.m_Text));
        EXPECT_EQ(mgColor::FromARGB(0xFF102030u).GetARGB(), text.m_Colour.GetARGB());
        // Centred in the frame, which stands half the offset up.
        EXPECT_EQ(P2f(second.m_Offset.x * 0.5f, (f32)h * 0.5f - second.m_Offset.y * 0.5f), text.m_Offset);
        EXPECT_EQ(gtTextEntry::E_CENTRE | gtTextEntry::E_SHADOW | gtTextEntry::E_WORLD, (s32)text.m_uFlags);
    }
}

TEST_F(SpeechBalloons, ANullEntityIsAssertedAndAnEntityWithoutDisplayGetsNoBalloon)
{
    lviLiveInfoBalloon message;
    message.m_eInfoType = lviLiveInfo::E_KIND_BALLOON;
    // Cleared so that the count below covers only the assertion raised by this call.
    m_Log.Clear();
    // The message lives on the stack, which is fine only as long as the rejected call leaves no
    // record pointing at it.
    Balloons()->AddBalloon(&message, nullptr);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "[lsnBalloonManager::AddBalloon] NULL Entity !"));
    EXPECT_EQ(0u, Balloons()->GetRecordCount());
    lviCoLiveInfoContainer* bare = NewBuilding(P3f(10.f, 0.f, 0.f), true);
    lviLiveInfo* picked = Add(bare, lviLiveInfo::E_KIND_BALLOON, 5);
    Frame(1.01f);
    // Picked and marked shown, but nothing stands for it.
    EXPECT_TRUE(picked->m_bHeld);
    EXPECT_EQ(0u, Balloons()->GetRecordCount());
}

TEST_F(SpeechBalloons, AnExpiredBalloonHandsItsMessageBack)
{
    lviCoLiveInfoContainer* container = NewBuilding(P3f(10.f, 0.f, 0.f));
    lviLiveInfo* message = Add(container, lviLiveInfo::E_KIND_BALLOON, 5, 2.5f, "Balloon_Hello");
    // Picked, then its first frame: 1.01 s shown; the second frame 2.02 s; the third is past 2.5 s.
    Frame(1.01f);
    ASSERT_EQ(1u, Balloons()->GetRecordCount());
    EXPECT_TRUE(message->m_bHeld);
    Frame(1.01f);
    EXPECT_EQ(1u, Balloons()->GetRecordCount());
    Frame(1.01f);
    EXPECT_EQ(0u, Balloons()->GetRecordCount());
    EXPECT_FALSE(message->m_bHeld);
    EXPECT_TRUE(container->GetInfos(lviLiveInfo::E_KIND_BALLOON).empty());
    // The message is still read after the hand-back, so this relies on the pool keeping its
    // storage alive once it is free.
    EXPECT_TRUE(message->IsFree());
}

TEST_F(SpeechBalloons, AKeyWithoutEntryShowsAnEmptyText)
{
    // The key is written in lower case while other tests use Balloon_Hello: the lookup ignores
    // case.
    EXPECT_EQ(std::string("Hello"), lsnBalloonManager::s_LocalisedText("balloon_hello").c_str());
    EXPECT_EQ(std::string(""), lsnBalloonManager::s_LocalisedText("Balloon_Missing").c_str());
    lviCoLiveInfoContainer* container = NewBuilding(P3f(0.f, 0.f, 0.f));
    Add(container, lviLiveInfo::E_KIND_BALLOON, 5, 100.f, "Balloon_Missing");
    Frame(1.01f);
    ASSERT_EQ(1u, Balloons()->GetRecordCount());
    const lsnMessageRecord& record = Balloons()->GetRecords()[0];
    // An empty text adds no width, so the box shrinks to the margin plus the base width but still
    // exists for the cursor to hit.
    EXPECT_FLOAT_EQ(m_pRenderer->GetHorizontalTextMargin() + m_pRenderer->GetBaseWidth(),
                    record.m_afBox[2] - record.m_afBox[0]);
    m_pCursors->SetCursorPosition(Centre(record));
    ClearDrawn();
    Frame(0.f);
    // The empty text is still queued as an entry; a missing key does not suppress the full form.
    ASSERT_EQ(1u, Texts().size());
    EXPECT_TRUE(Texts()[0].m_Text.IsEmpty());
}

TEST_F(SpeechBalloons, PedestriansAppearingMakeOneFrameWithoutDrawingAndNoActorIsFollowed)
{
    lviCoLiveInfoContainer* container = NewBuilding(P3f(0.f, 0.f, 0.f));
    lviLiveInfo* message = Add(container, lviLiveInfo::E_KIND_BALLOON, 5, 100.f, "Balloon_Hello");
    // Asks for following, so the expired actor checked below comes from finding no one to follow
    // and not from the flag being off.
    static_cast<lviLiveInfoBalloon*>(message)->m_bFollow = true;
    Frame(1.01f);
    struct Row
    {
        bool m_bPedestrians;
        size_t m_uFrames;
    };
    // Drawn, then the switch frame draws nothing, then drawn again; switching off draws.
    const Row rows[] = {{false, 1}, {true, 0}, {true, 1}, {false, 1}, {true, 0}};
    for (const Row& row : rows)
    {
        lsnMessageCamera::s_Get().m_Data.m_LiveData.m_bPedestrianVisible = row.m_bPedestrians;
        ClearDrawn();
        Frame(0.f);
        EXPECT_EQ(row.m_uFrames, Frames()) << row.m_bPedestrians;
        // The manager remembers the flag from the frame just run, which is what the next frame
        // compares against to detect the switch.
        EXPECT_EQ(row.m_bPedestrians, Balloons()->GetPedestriansWereVisible());
        // No lane carries a traffic binding: the balloon stays at its anchor.
        EXPECT_TRUE(Balloons()->GetRecords()[0].m_FollowedActor.expired());
    }
}
