/*
 * Loads skier profiles from small XML texts and checks what the list, its lookups and the error
 * log then hold. The fixture wraps each text in a root node, parses it and hands the root to a
 * profile list; the path passed along is checked where it appears in the error messages. The last
 * test goes one level up: the ski and beach parameters load one document and choose a profile from
 * an athletic value. A property manager has to exist throughout, so the fixture supplies one when
 * there is none.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "pesGemSkiParams.h"
#include "pesSkierProfile.h"

namespace
{
class SkierProfile : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // Asked before Create, because afterwards an instance exists in either case and TearDown
        // could not tell whose it is.
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsProperties)
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        }
        // Drops whatever the set-up logged, so the error counts belong to the test body.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Members are destroyed after TearDown, so without this the profiles would outlive the
        // property manager destroyed below.
        m_oList.Clear();
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }
    // The profiles of a parameter file whose root holds text.
    void Read(const std::string& text, const char* path = "Data/Config/GemSki.cfg")
    {
        // The document ends with this call while the list lives on, so the tests look at profiles
        // whose XML is already gone.
        oxXML document;
        // A failed ASSERT leaves Read but not the calling test, which goes on with the list as it
        // was.
        ASSERT_TRUE(document.Parse(("<GemSki>" + text + "</GemSki>").c_str()));
        m_oList.Read(document.GetFirstChild(), path);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (u32 i = 0; i < m_oList.GetCount(); ++i)
            out.push_back(m_oList.Get(i)->GetName().c_str());
        return out;
    }

    pesSkierProfileList m_oList;
    tfRecordingLog m_Log;
    bool m_bOwnsProperties = false;
};

void ExpectColor(const mgColor& color, u8 r, u8 g, u8 b, u8 a)
{
    EXPECT_EQ(r, color.r);
    EXPECT_EQ(g, color.g);
    EXPECT_EQ(b, color.b);
    EXPECT_EQ(a, color.a);
}
} // namespace

TEST_F(SkierProfile, ThePropertySetHoldsTheSixFieldsButNotTheIndex)
{
    pesSkierProfile profile;
    for (const char* path : {"Name", "SkierLevel", "FunRange", "FatigueRange", "RiskRange", "DebugColor"})
        EXPECT_NE(nullptr, profile.GetProperty(path)) << path;
    // The index cannot be reached as a property; it comes from SetIndex or from the profile's
    // place in a list.
    EXPECT_EQ(nullptr, profile.GetProperty("Index"));
    profile.SetName("Racer");
    profile.SetIndex(4);
    EXPECT_STREQ("Racer", profile.GetName().c_str());
    EXPECT_EQ(4, profile.GetIndex());
    // PostLoad has to accept a null argument and still report success.
    EXPECT_TRUE(profile.PostLoad(nullptr));
}

TEST_F(SkierProfile, ANodeWithoutPropertiesKeepsTheInitialValues)
{
    pesSkierProfile fresh;
    // -1 means the profile has no place in a list yet; the one read below gets 0.
    EXPECT_EQ(-1, fresh.GetIndex());
    EXPECT_STREQ("", fresh.GetName().c_str());
    Read("<SkierProfiles><SkierProfile>Plain</SkierProfile></SkierProfiles>");
    ASSERT_EQ(1u, m_oList.GetCount());
    // The casts give both entries the same pointer type, which the braced list needs to deduce its
    // element type.
    for (const pesSkierProfile* profile : {(const pesSkierProfile*)&fresh, (const pesSkierProfile*)m_oList.Get(0)})
    {
        EXPECT_EQ(pesESkiLevel_Green, profile->GetSkierLevel());
        for (const P2f& range : {profile->m_vFunRange, profile->m_vFatigueRange, profile->m_vRiskRange})
        {
            EXPECT_EQ(0.0f, range.x);
            EXPECT_EQ(1000.0f, range.y);
        }
        ExpectColor(profile->m_DebugColor, 128, 128, 0, 255);
    }
    EXPECT_STREQ("Plain", m_oList.Get(0)->GetName().c_str());
    EXPECT_EQ(0, m_oList.Get(0)->GetIndex());
}

TEST_F(SkierProfile, NodesAreReadInOrderAndDuplicatesReportedWithThePath)
{
    Read("<SkierProfiles>"
         "<SkierProfile>Racer<SkierLevel>Black</SkierLevel><FunRange>10,20</FunRange>"
         "<DebugColor>1,2,3,4</DebugColor></SkierProfile>"
         "<Other>Ignored</Other>"
         "<SkierProfile>Family<SkierLevel>Green</SkierLevel></SkierProfile>"
         "<SkierProfile>Racer<SkierLevel>Blue</SkierLevel></SkierProfile>"
         "<SkierProfile>Cruiser<Name>Renamed</Name><SkierLevel>Blue</SkierLevel><RiskRange>5,6</RiskRange>"
         "</SkierProfile>"
         "<SkierProfile>Family</SkierProfile>"
         "</SkierProfiles>",
         "Data/Config/GemBeach.cfg");
    // "Name" is read only: the node's text names the profile.
    EXPECT_EQ((std::vector<std::string>{"Racer", "Family", "Cruiser"}), Names());
    // Expected values by list position. Racer stays Black although its second node says Blue, so
    // the first node wins. Skipped nodes use up no index: Cruiser is the fourth SkierProfile node
    // but gets 2.
    const struct
    {
        pesESkiLevel m_eLevel;
        s32 m_iIndex;
    } rows[] = {{pesESkiLevel_Black, 0}, {pesESkiLevel_Green, 1}, {pesESkiLevel_Blue, 2}};
    for (u32 i = 0; i < m_oList.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].m_eLevel, m_oList.Get(i)->GetSkierLevel());
        EXPECT_EQ(rows[i].m_iIndex, m_oList.Get(i)->GetIndex());
    }
    const pesSkierProfile* racer = m_oList.Find(oxFixedString("Racer"));
    ASSERT_NE(nullptr, racer);
    EXPECT_EQ(10.0f, racer->m_vFunRange.x);
    EXPECT_EQ(20.0f, racer->m_vFunRange.y);
    ExpectColor(racer->m_DebugColor, 1, 2, 3, 4);
    EXPECT_EQ(5.0f, m_oList.Get(2)->m_vRiskRange.x);
    // Each repeated name is reported once, with the path given to Read and not a fixed one.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR,
                              "SkierProfile <Racer> is already declared in file <Data/Config/GemBeach.cfg>"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR,
                              "SkierProfile <Family> is already declared in file <Data/Config/GemBeach.cfg>"));
}

TEST_F(SkierProfile, WithoutTheNodeNoProfileIsRead)
{
    // In turn: an empty root, an unrelated node, a profile node without children, and one whose
    // child has another tag.
    const char* const files[] = {"", "<Params/>", "<SkierProfiles/>",
                                 "<SkierProfiles><Skier>X</Skier></SkierProfiles>"};
    for (const char* text : files)
    {
        SCOPED_TRACE(text);
        m_oList.Clear();
        Read(text);
        EXPECT_EQ(0u, m_oList.GetCount());
    }
    // A null node counts as a file without profiles.
    m_oList.Read(nullptr, "none");
    EXPECT_EQ(0u, m_oList.GetCount());
    // The log is not cleared between the texts, so this zero covers all of them and the null node.
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(SkierProfile, TheAthleticValueChoosesAmongBlueGreenGreen)
{
    const char* const file = "<SkierProfiles>"
                             "<SkierProfile>Sporty<SkierLevel>Blue</SkierLevel></SkierProfile>"
                             "<SkierProfile>Family<SkierLevel>Green</SkierLevel></SkierProfile>"
                             "<SkierProfile>Calm<SkierLevel>Green</SkierLevel></SkierProfile>"
                             "</SkierProfiles>";
    // The two kinds of gem map the value differently: 1 gives Family for ski, 0 does for beach.
    // Values 3 and 4 give null although three profiles are loaded, so a caller must be ready for
    // null.
    const struct
    {
        bool m_bSki;
        u32 m_uAthletic;
        const char* m_szProfile;
    } rows[] = {
        {true, 1, "Family"},  {true, 7, "Sporty"},  {true, 3, nullptr},
        {false, 0, "Family"}, {false, 2, "Sporty"}, {false, 4, nullptr},
    };
    oxXML document;
    ASSERT_TRUE(document.Parse((std::string("<GemSki>") + file + "</GemSki>").c_str()));
    pesGemSkiParams ski;
    pesGemBeachParams beach;
    ski.LoadConfig(document.GetFirstChild());
    beach.LoadConfig(document.GetFirstChild());
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_bSki ? "ski " : "beach ") + std::to_string(row.m_uAthletic));
        // The casts give both branches the same base type, so the reference binds to the object
        // itself without a copy.
        const pesGemVisitParams& params =
            row.m_bSki ? static_cast<const pesGemVisitParams&>(ski) : static_cast<const pesGemVisitParams&>(beach);
        const pesSkierProfile* profile = params.GetSkierProfileByLevel(row.m_uAthletic);
        if (!row.m_szProfile)
        {
            EXPECT_EQ(nullptr, profile);
            continue;
        }
        ASSERT_NE(nullptr, profile);
        EXPECT_STREQ(row.m_szProfile, profile->GetName().c_str());
    }
    // Both Green profiles were kept, in order: the first one is chosen.
    ASSERT_EQ(3u, ski.GetSkierProfiles().GetCount());
    // No row above yields Calm, yet it is found by name and holds the third place.
    EXPECT_EQ(2, ski.FindSkierProfile(oxFixedString("Calm"))->GetIndex());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}
