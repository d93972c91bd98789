// The BUBBLE bloc over the balloon manager with the effect manager started and the localisation
// manager reading a table of this folder: the balloon's text (a key after "&", else the written
// text widened byte by byte), its two colours, its height over the actor's origin or a bone, and
// its close after the duration.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/cbSettingsBody.h"
#include "TestSupport/tfGolden.h"
#include "cloLocalizationManager.h"
#include "dgBalloonManager.h"
#include "fxEffectManager.h"
#include "ggTextBalloon.h"
#include "lenActionBlocTestSupport.h"
#include "lenBloc_Bubble.h"
#include "oxStringUtils.h"

namespace
{
// Blocs are judged by the balloons they leave under the prop's node. The localisation, balloon and
// effect managers are shared by the whole process, so SetUp makes them and TearDown takes them
// down for each test.
class BubbleBloc : public lenActionBlocTest
{
protected:
    void SetUp() override
    {
        lenActionBlocTest::SetUp();
        if (HasFatalFailure())
            return;
        // Language and table folder are set before Init, so that the manager comes up with this
        // test's English texts.
        cbLoadSettingsBody("BubbleSettings.cfg", "<Localization><Language>en</Language></Localization>");
        cloLocalizationManager::s_SetTableFolder(tfGoldenPath("LiveEngine", "localization").c_str());
        m_pTexts = std::make_unique<cloLocalizationManager>();
        ASSERT_TRUE(m_pTexts->Init());
        dgBalloonManager::Create()->Init();
        fxEffectManager::Create()->Reset();
        m_pActor = Named("prop", "static");
        ASSERT_NE(nullptr, m_pActor);
        m_pNode = m_pActor->GetNode();
        ASSERT_TRUE(m_pNode);
        // Whatever the set-up logged is dropped, so that the tests' checks for zero reports cover
        // their own blocs.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The node is let go before the base class clears the scene and its actors.
        m_pNode = sgNodePtr();
        lenActionBlocTest::TearDown();
        fxEffectManager::Destroy();
        dgBalloonManager::Destroy();
        // SetUp may have returned before the manager was made, in which case there is nothing to
        // exit.
        if (m_pTexts)
            m_pTexts->Exit();
        m_pTexts.reset();
        // The folder is a static setting that would otherwise carry over into later tests.
        cloLocalizationManager::s_SetTableFolder("data/localization");
    }
    // The properties are raw XML. A text with an ampersand has to pass through Escaped first.
    static std::string Bubble(const std::string& properties, const char* reference = "prop")
    {
        return std::string("<bloc><type>BUBBLE</type><reference>") + reference + "</reference>" + properties +
               "</bloc>";
    }
    // The text as an XML element's text.
    static std::string Escaped(const char* text)
    {
        // Only the ampersand is replaced: "&Key" becomes "&amp;Key", which the XML reader turns
        // back into "&Key". A text with "<" would not survive this.
        std::string out;
        for (const char* c = text; *c; ++c)
            out += *c == '&' ? std::string("&amp;") : std::string(1, *c);
        return out;
    }
    // Wraps the blocs in a SERIAL and gives them a single step of 0.1 s. BUBBLE blocs do not wait
    // for their balloon to close, so several can end within that step and the program returns
    // DONE.
    lenEBlocStatus Run(const std::vector<std::string>& blocs)
    {
        std::string program = "<bloc><type>SERIAL</type>";
        for (const std::string& bloc : blocs)
            program += bloc;
        program += "</bloc>";
        const lenBlocDefinition* definition = Read(program);
        EXPECT_NE(nullptr, definition);
        // ASSERT cannot be used in a function that returns a value. NONE makes the caller's check
        // for DONE fail as well.
        if (!definition)
            return lenEBlocStatus_NONE;
        Start(*definition);
        return Step(0.1f);
    }
    // The text balloons under the node, in child order.
    static std::vector<ggTextBalloon*> Balloons(const sgNodePtr& node)
    {
        // The pointers do not keep the balloons alive. Ask again after an effect update or a
        // removal. A null node gives an empty list.
        std::vector<ggTextBalloon*> found;
        for (u32 i = 0; node && i < node->GetNbChild(); ++i)
            if (ggTextBalloon* balloon = dynamic_cast<ggTextBalloon*>(node->GetChild(i).Get()))
                found.push_back(balloon);
        return found;
    }
    // The colours sit in the balloon's fade state, the text's at index 0 and the balloon's at
    // index 1. A balloon with another kind of state gets a shared default, so callers need no null
    // check.
    static const ggBalloonRenderDesc& Style(const ggTextBalloon& balloon)
    {
        static const ggBalloonRenderDesc s_None;
        const auto* style = dynamic_cast<const ggBalloonRenderDesc*>(balloon.GetFadeState().Get());
        return style ? *style : s_None;
    }
    void RemoveBalloons()
    {
        // The balloons are gathered before the first is detached, so the child indices do not
        // shift under the walk.
        for (ggTextBalloon* balloon : Balloons(m_pNode))
            balloon->DetachFromParent();
    }

    std::unique_ptr<cloLocalizationManager> m_pTexts;
    lsnActor* m_pActor = nullptr;
    sgNodePtr m_pNode;
};

TEST_F(BubbleBloc, TheTextIsTheTablesTextOfAKeyElseTheWrittenText)
{
    struct Row
    {
        const char* m_szText;
        const char* m_szShown; // UTF-8; null when no balloon opens
    };
    // A key is found whatever its case. An unknown key is shown as written, ampersand included,
    // and so is a lone "&". An empty text opens no balloon at all.
    const Row rows[] = {
        {"&Bubble_Greeting", "Good morning, mayor"},
        {"&bubble_greeting", "Good morning, mayor"},
        {"&Bubble_Unknown", "&Bubble_Unknown"},
        {"Hello there", "Hello there"},
        {"&", "&"},
        {"", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szText);
        EXPECT_EQ(lenEBlocStatus_DONE, Run({Bubble("<text>" + Escaped(row.m_szText) + "</text>")}));
        const std::vector<ggTextBalloon*> balloons = Balloons(m_pNode);
        if (!row.m_szShown)
            EXPECT_TRUE(balloons.empty());
        else
        {
            ASSERT_EQ(1u, balloons.size());
            EXPECT_STREQ(row.m_szShown, balloons[0]->GetText().c_str());
        }
        // Without this the next row would find this balloon beside its own, and the count of one
        // would fail.
        RemoveBalloons();
    }
    // An unknown key is not reported either.
    EXPECT_EQ(0u, Reports());
    // Each byte becomes one 16-bit character, with no code page: UTF-8 "é" is two of them.
    EXPECT_TRUE(lenBloc_Bubble::s_MakeText(oxString("caf\xc3\xa9")) == oxUniString(u"caf\u00c3\u00a9"));
}

TEST_F(BubbleBloc, AReferenceAndATextOpenWhiteOnHalfClearWhiteAtTheOriginForFiveSeconds)
{
    // The bloc is DONE after 0.1 s although its balloon stays open for five: closing is left to
    // the effect manager.
    EXPECT_EQ(lenEBlocStatus_DONE, Run({Bubble("<text>Hi</text>")}));
    std::vector<ggTextBalloon*> balloons = Balloons(m_pNode);
    ASSERT_EQ(1u, balloons.size());
    EXPECT_EQ(mgColor(255, 255, 255, 255).GetARGB(), Style(*balloons[0]).m_aColours[0].GetARGB());
    EXPECT_EQ(mgColor(255, 255, 255, 128).GetARGB(), Style(*balloons[0]).m_aColours[1].GetARGB());
    EXPECT_EQ(0.0f, balloons[0]->GetLocalTransform().m_Position.z);
    // The effect manager closes it once its five seconds are over.
    fxEffectManager::GetInstance()->Update(4.9f);
    EXPECT_EQ(1u, Balloons(m_pNode).size());
    // 4.9 and 0.2 make 5.1 s, just past the default duration. The second balloon below is tried
    // the same way, with 1.4 and 0.2 against 1.5.
    fxEffectManager::GetInstance()->Update(0.2f);
    EXPECT_TRUE(Balloons(m_pNode).empty());

    // Given colours and duration.
    EXPECT_EQ(lenEBlocStatus_DONE,
              Run({Bubble("<text>Hi</text><textcolor>10,20,30,40</textcolor><ballooncolor>50,60,70,80</ballooncolor>"
                          "<duration>1.5</duration>")}));
    balloons = Balloons(m_pNode);
    ASSERT_EQ(1u, balloons.size());
    EXPECT_EQ(mgColor(10, 20, 30, 40).GetARGB(), Style(*balloons[0]).m_aColours[0].GetARGB());
    EXPECT_EQ(mgColor(50, 60, 70, 80).GetARGB(), Style(*balloons[0]).m_aColours[1].GetARGB());
    fxEffectManager::GetInstance()->Update(1.4f);
    EXPECT_EQ(1u, Balloons(m_pNode).size());
    fxEffectManager::GetInstance()->Update(0.2f);
    EXPECT_TRUE(Balloons(m_pNode).empty());
    EXPECT_EQ(0u, Reports());
}

TEST_F(BubbleBloc, TheBalloonStandsTheOffsetAboveTheOriginOrAboveAKnownBone)
{
    sgNodePtr head = sgNode::s_Create();
    head->SetName("Bip01 Head");
    m_pNode->AddChild(head);
    // The scale matters twice. With a scale of 2, the head needs a local height of 0.8 to stand
    // 1.6 above the origin in the world.
    const mmTransform& node = m_pNode->GetLocalTransform();
    // 1.6 world units above the actor's origin, whatever the node's scale.
    head->SetLocalTransform(P3f(0.0f, 0.0f, 1.6f / node.m_Scale.z), mmQuat(), P3f(1.0f, 1.0f, 1.0f));
    head->Invalidate();
    ASSERT_NEAR(1.6f, head->GetWorldPosition().z - m_pNode->GetWorldPosition().z, 1e-5f);
    struct Row
    {
        const char* m_szProperties;
        f32 m_fHeight;
    };
    // The offset is added to the bone's height, 1.6 + 0.5 = 2.1. A bone that is not found counts
    // as the origin, which leaves 0.5, the same as naming no bone.
    const Row rows[] = {
        {"<verticaloffset>0.5</verticaloffset><bone>Bip01 Head</bone>", 2.1f},
        {"<verticaloffset>0.5</verticaloffset><bone>Bip01 Tail</bone>", 0.5f},
        {"<verticaloffset>0.5</verticaloffset>", 0.5f},
        {"<bone>Bip01 Head</bone>", 1.6f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szProperties);
        EXPECT_EQ(lenEBlocStatus_DONE, Run({Bubble(std::string("<text>Hi</text>") + row.m_szProperties)}));
        const std::vector<ggTextBalloon*> balloons = Balloons(m_pNode);
        ASSERT_EQ(1u, balloons.size());
        EXPECT_NEAR(row.m_fHeight, balloons[0]->GetLocalTransform().m_Position.z, 1e-5f);
        // Placed, and its world matrix rebuilt from there.
        EXPECT_NEAR(row.m_fHeight * node.m_Scale.z, balloons[0]->GetWorldPosition().z - m_pNode->GetWorldPosition().z,
                    1e-4f);
        RemoveBalloons();
    }
    // An unknown bone is no report.
    EXPECT_EQ(0u, Reports());
}

TEST_F(BubbleBloc, TwoBlocsOpenTwoBalloonsAndALaterOneClosesNoEarlierOne)
{
    EXPECT_EQ(lenEBlocStatus_DONE,
              Run({Bubble("<text>First</text><duration>2</duration>"), Bubble("<text>Second</text>")}));
    std::vector<ggTextBalloon*> balloons = Balloons(m_pNode);
    ASSERT_EQ(2u, balloons.size());
    EXPECT_STREQ("First", balloons[0]->GetText().c_str());
    EXPECT_STREQ("Second", balloons[1]->GetText().c_str());
    // After 2.5 s the first balloon's 2 s are over, while the second still has half of its default
    // 5 s.
    fxEffectManager::GetInstance()->Update(2.5f);
    balloons = Balloons(m_pNode);
    ASSERT_EQ(1u, balloons.size());
    EXPECT_STREQ("Second", balloons[0]->GetText().c_str());
}

TEST_F(BubbleBloc, NoActorNoDisplayObjectOrNoEffectManagerOpensNothing)
{
    // An actor that is not drawn.
    ASSERT_NE(nullptr, Named("mark", "waypoint"));
    EXPECT_EQ(lenEBlocStatus_DONE, Run({Bubble("<text>Hi</text>", "mark")}));
    // The waypoint is found but has nothing to hang a balloon on, and "nobody" is not found at
    // all. Both blocs end at once like any other.
    EXPECT_EQ(lenEBlocStatus_DONE, Run({Bubble("<text>Hi</text>", "nobody")}));
    EXPECT_TRUE(Balloons(m_pNode).empty());
    // Without the effects that would close it, no balloon opens.
    fxEffectManager::Destroy();
    EXPECT_EQ(lenEBlocStatus_DONE, Run({Bubble("<text>Hi</text>")}));
    EXPECT_TRUE(Balloons(m_pNode).empty());
    // Nor without a balloon manager.
    fxEffectManager::Create()->Reset();
    // TearDown calls Destroy again after this, so the call has to work with no manager left.
    dgBalloonManager::Destroy();
    EXPECT_EQ(lenEBlocStatus_DONE, Run({Bubble("<text>Hi</text>")}));
    EXPECT_TRUE(Balloons(m_pNode).empty());
    EXPECT_EQ(0u, Reports());
}

TEST_F(BubbleBloc, TheDefinitionReadsItsSevenPropertiesWithTheirDefaults)
{
    // The definitions are read but never started. The fixture keeps each one until TearDown, so
    // this pointer stays valid after the second Read.
    const auto* empty = dynamic_cast<const lenBlocDefinition_Bubble*>(Read("<bloc><type>BUBBLE</type></bloc>"));
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(lenEBlocType_BUBBLE, empty->GetType());
    EXPECT_TRUE(empty->GetReference().IsEmpty() && empty->GetText().IsEmpty() && empty->GetBone().IsEmpty());
    EXPECT_EQ(mgColor(255, 255, 255, 255).GetARGB(), empty->GetTextColor().GetARGB());
    EXPECT_EQ(mgColor(255, 255, 255, 128).GetARGB(), empty->GetBalloonColor().GetARGB());
    EXPECT_EQ(0.0f, empty->GetVerticalOffset());
    EXPECT_EQ(5.0f, empty->GetDuration());
    const auto* full = dynamic_cast<const lenBlocDefinition_Bubble*>(
        Read(Bubble("<text>&amp;Key</text><textcolor>1,2,3,4</textcolor><ballooncolor>5,6,7,8</ballooncolor>"
                    "<verticaloffset>0.25</verticaloffset><bone>Bip01</bone><duration>3</duration>")));
    ASSERT_NE(nullptr, full);
    EXPECT_STREQ("prop", full->GetReference().c_str());
    // The definition keeps the ampersand. The key is looked up later, when a bloc makes its text.
    EXPECT_STREQ("&Key", full->GetText().c_str());
    EXPECT_EQ(mgColor(1, 2, 3, 4).GetARGB(), full->GetTextColor().GetARGB());
    EXPECT_EQ(mgColor(5, 6, 7, 8).GetARGB(), full->GetBalloonColor().GetARGB());
    EXPECT_EQ(0.25f, full->GetVerticalOffset());
    EXPECT_STREQ("Bip01", full->GetBone().c_str());
    EXPECT_EQ(3.0f, full->GetDuration());
}
} // namespace
