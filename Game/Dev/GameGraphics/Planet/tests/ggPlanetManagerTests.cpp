// The planet's data: the planet file (version-1 and version-2 records, groups by number, the
// committed sample read and written back byte for byte, refused files and names), the editor's
// groups and links, the orientation of a continent, QuickRender and the saves of the maps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "ggPlanetContinent.h"
#include "ggPlanetContinentGroup.h"
#include "ggPlanetManager.h"
#include "mgEngineTestFixture.h"
#include "oxMem.h"
#include "oxStreamBin.h"

namespace
{
// The four bytes as they lie in memory, so the test data has the byte order of the machine it runs
// on.
std::string PlU32(u32 v) { return std::string((const char*)&v, 4); }
std::string PlF32(f32 v) { return std::string((const char*)&v, 4); }
// Six bytes: the version with its top bit set, then two marker bytes. The refusal test below
// counts on this length when it patches bytes by offset.
std::string PlTag(u32 version) { return PlU32(version | 0x80000000u) + std::string("\xBE\xBE", 2); }
// The length is given because the bytes are data and not text; every record and the file itself
// close with this pair.
const std::string kPlEnd("\xED\xED", 2);
// The stored length counts the closing zero: "a.tga" is written as 6, its five letters and a zero
// byte.
std::string PlStr(const std::string& s) { return PlU32((u32)s.size() + 1) + s + std::string(1, '\0'); }

// One continent record as the file stores it; version 1 has no group number.
std::string PlRecord(u32 version, s32 group, const std::string& texture, const P3f& direction)
{
    std::string r = PlTag(version);
    // The group number sits between the tag and the texture path, so writing it for version 1
    // would shift everything after it.
    if (version >= 2)
        r += PlU32((u32)group);
    r += PlStr(texture);
    // Ones at 0, 5, 10 and 15, the diagonal of a 4 x 4 matrix: an identity matrix.
    for (u32 i = 0; i < 16; ++i)
        r += PlF32(i % 5 == 0 ? 1.0f : 0.0f);
    r += PlF32(8.0f) + PlF32(0.0f);
    r += PlF32(direction.x) + PlF32(direction.y) + PlF32(direction.z);
    r += PlF32(0.0f) + PlF32(0.0f) + PlF32(1.0f) + PlF32(0.0f);
    for (u32 layer = 0; layer < 4; ++layer)
        r += PlF32(0.0f) + PlF32(0.0f) + PlF32(1.0f) + PlF32(0.0f) + PlStr("");
    return r + kPlEnd;
}

std::string PlFile(const std::vector<std::string>& records)
{
    // The file's own tag stays at version 1 whatever the version of the records. With six tag
    // bytes and four of count, the first record starts at offset 10.
    std::string f = PlTag(1) + PlU32((u32)records.size());
    for (const std::string& r : records)
        f += r;
    return f + kPlEnd;
}

bool PlRead(ggPlanetManager& planet, const std::string& bytes)
{
    oxStreamBin in;
    // With no bytes the copy is skipped and the reader meets a stream that was never filled, which
    // is the "empty" case of the refusal test.
    if (!bytes.empty())
        in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    return planet.Serialize(in);
}

std::string PlWritten(ggPlanetManager& planet)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_TRUE(planet.Serialize(out));
    // Built with an explicit size, since the written bytes contain zeros that would end a C string
    // early.
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}

// Three continents at x, y and -x, none grouped.
void PlThree(ggPlanetManager& planet)
{
    // The continents are appended to whatever the planet already holds; the tests rely on indices
    // 0, 1 and 2 only when it was empty before.
    for (const P3f& d : {P3f(1, 0, 0), P3f(0, 1, 0), P3f(-1, 0, 0)})
    {
        ggPlanetContinent* c = OX_NEW(0) ggPlanetContinent();
        c->SetDirection(d);
        planet.AddContinent(c);
    }
}

class Planet : public testing::Test
{
protected:
    // Declared before the planet, so the log is there before the planet is made and goes only
    // after it.
    tfRecordingLog m_Log;
    ggPlanetManagerPtr m_pPlanet{OX_NEW(0) ggPlanetManager()};
};
} // namespace

// All rows are read into the same planet, so each read must also replace what the row before left:
// the counts asked for are 2, 3 and 4, not running sums.
TEST_F(Planet, RecordsGroupByTheirNumberAndAOneMemberNumberMakesNoGroup)
{
    const P3f x(1, 0, 0);
    const struct
    {
        const char* m_szCase;
        std::vector<std::string> m_vRecords;
        // In "groups 7, 7, 9" the first two share a group and the lone 9 gets none. In "groups 3,
        // 0, 3, 3" number 0 means ungrouped, and continents 0, 2 and 3 share a group although they
        // are not neighbours.
        std::vector<int> m_vGroupOf; // index of the first member of its group, -1 ungrouped
    } rows[] = {
        {"version-1 records", {PlRecord(1, 0, "a.tga", x), PlRecord(1, 0, "b.tga", x)}, {-1, -1}},
        {"groups 7, 7, 9",
         {PlRecord(2, 7, "a.tga", x), PlRecord(2, 7, "b.tga", x), PlRecord(2, 9, "c.tga", x)},
         {0, 0, -1}},
        {"groups 3, 0, 3, 3",
         {PlRecord(2, 3, "a", x), PlRecord(2, 0, "b", x), PlRecord(2, 3, "c", x), PlRecord(2, 3, "d", x)},
         {0, -1, 0, 0}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        ASSERT_TRUE(PlRead(*m_pPlanet, PlFile(row.m_vRecords)));
        ASSERT_EQ(row.m_vGroupOf.size(), m_pPlanet->GetContinentCount());
        for (u32 i = 0; i < m_pPlanet->GetContinentCount(); ++i)
        {
            ggPlanetContinentGroup* group = m_pPlanet->GetContinent(i)->GetGroup();
            if (row.m_vGroupOf[i] < 0)
            {
                EXPECT_EQ(nullptr, group) << i;
                continue;
            }
            // An ASSERT, because the next lines go through the pointer.
            ASSERT_NE(nullptr, group) << i;
            EXPECT_EQ(m_pPlanet->GetContinent((u32)row.m_vGroupOf[i]), group->GetFirst()) << i;
            EXPECT_GE(group->GetMembers().size(), 2u);
        }
    }
    // A number with a single member is accepted quietly: it makes no group, but it is no error
    // either.
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(Planet, LinkingTogglesAndTheSecondToLastMemberLeavingDissolvesTheGroup)
{
    PlThree(*m_pPlanet);
    ggPlanetContinent* a = m_pPlanet->GetContinent(0);
    ggPlanetContinent* b = m_pPlanet->GetContinent(1);
    ggPlanetContinent* c = m_pPlanet->GetContinent(2);
    // Continent 0 stays selected through all the links, so each one toggles the other continent in
    // or out of its group.
    m_pPlanet->SetSelected(0);
    m_pPlanet->LinkToSelected(1);
    // Neither continent had a group before, so the first link has to create one and put both in
    // it.
    ASSERT_NE(nullptr, a->GetGroup());
    EXPECT_EQ(a->GetGroup(), b->GetGroup());
    m_pPlanet->LinkToSelected(2);
    EXPECT_EQ(3u, a->GetGroup()->GetMembers().size());
    m_pPlanet->LinkToSelected(2);
    EXPECT_EQ(nullptr, c->GetGroup()) << "a second link takes it out";
    EXPECT_EQ(2u, a->GetGroup()->GetMembers().size());
    // Taking b out of the pair leaves a alone, and a group never stays with one member, so a loses
    // its group as well.
    m_pPlanet->LinkToSelected(1);
    EXPECT_EQ(nullptr, a->GetGroup()) << "one member left: the group is dissolved";
    EXPECT_EQ(nullptr, b->GetGroup());
    // Invalid selections or indices change nothing.
    m_pPlanet->LinkToSelected(0);
    // Only indices 0 to 2 exist. The call above names the selected continent itself, and the last
    // one comes with nothing selected.
    m_pPlanet->LinkToSelected(7);
    m_pPlanet->SetSelected(-1);
    m_pPlanet->LinkToSelected(1);
    EXPECT_EQ(nullptr, a->GetGroup());
    EXPECT_EQ(nullptr, b->GetGroup());
}

TEST_F(Planet, GroupsMoveTogetherAndDrawWithTheFirstMembersProjection)
{
    PlThree(*m_pPlanet);
    m_pPlanet->SetSelected(2);
    // Held by value, so that the comparison after the move is with the old direction.
    const P3f before = m_pPlanet->GetContinent(2)->GetDirection();
    m_pPlanet->MoveSelectedGroup(P3f(0, 0.5f, 0));
    EXPECT_EQ(before, m_pPlanet->GetContinent(2)->GetDirection()) << "an ungrouped continent stays";

    m_pPlanet->SetSelected(0);
    m_pPlanet->LinkToSelected(1);
    ggPlanetContinent* a = m_pPlanet->GetContinent(0);
    ggPlanetContinent* b = m_pPlanet->GetContinent(1);
    // Addresses are compared, not values: b must hand out the very projection that a owns, so a
    // later change of a shows in b without any copying.
    EXPECT_EQ(&a->GetOwnProjection(), &b->GetProjection());
    // For a at (1, 0, 0) adding 0.1 to z and scaling back to length one gives a z of about 0.0995,
    // clear of the 0.05 asked for below. The length check catches a move that forgets the scaling.
    m_pPlanet->MoveSelectedGroup(P3f(0, 0, 0.1f));
    for (ggPlanetContinent* moved : {a, b})
    {
        const P3f d = moved->GetDirection();
        EXPECT_NEAR(1.0f, std::sqrt(d.Dot(d)), 1e-5f);
        EXPECT_GT(d.z, 0.05f) << "moved up by the delta";
    }
    // The third continent was never linked, so it has to keep its direction exactly.
    EXPECT_EQ(P3f(-1, 0, 0), m_pPlanet->GetContinent(2)->GetDirection());
    // Without a selection the getters must answer with zeros instead of looking up a continent at
    // -1.
    m_pPlanet->SetSelected(-1);
    EXPECT_EQ(P3f(0, 0, 0), m_pPlanet->GetSelectedDirection()) << "the default direction";
    EXPECT_EQ(0.0f, m_pPlanet->GetSelectedScale());
}

TEST_F(Planet, OrientationAndTexturePaths)
{
    ggPlanetContinent continent;
    continent.SetDirection(P3f(1, 0, 0));
    // With the direction along +x and no turn, the up vector has to be +z.
    continent.SetAngle(0.0f);
    EXPECT_NEAR(0.0f, continent.GetUp().x, 1e-6f);
    EXPECT_NEAR(0.0f, continent.GetUp().y, 1e-6f);
    EXPECT_NEAR(1.0f, continent.GetUp().z, 1e-6f);
    // The direction's point lies in front of the projection's centre.
    P3f projected;
    // Only x and y are checked: both at zero puts the point on the projection's axis, whatever its
    // depth.
    mmMatrix44::TransformPoint(projected, continent.GetOwnProjection(), P3f(1, 0, 0));
    EXPECT_NEAR(0.0f, projected.x, 1e-5f);
    EXPECT_NEAR(0.0f, projected.y, 1e-5f);

    // Whatever stands before the Data folder is cut off and the separators stay as they were,
    // backslash or slash. A path that starts at Data, or has no such folder, comes back unchanged.
    const struct
    {
        const char* m_szIn;
        const char* m_szOut;
    } rows[] = {
        {"C:\\Work\\Art\\Data\\Gfx\\Planet\\a.tga", "Data\\Gfx\\Planet\\a.tga"},
        {"D:/art/Data/Gfx/Planet/b.tga", "Data/Gfx/Planet/b.tga"},
        {"Data\\Gfx\\Planet\\c.tga", "Data\\Gfx\\Planet\\c.tga"},
        {"Textures\\d.tga", "Textures\\d.tga"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(row.m_szOut, ggPlanetContinent::s_NormalizeTexturePath(oxString(row.m_szIn)).c_str())
            << row.m_szIn;
}

// The committed sample planet: three continents, the first two grouped, written back byte for byte.
TEST_F(Planet, TheSamplePlanetRoundTrips)
{
    // The path is relative, so the test has to run from the folder that contains Data.
    ASSERT_TRUE(m_pPlanet->Load("Sample"));
    EXPECT_STREQ("Data/Planet/Sample/Sample.tga", m_pPlanet->GetPlanetTexturePath().c_str());
    ASSERT_EQ(3u, m_pPlanet->GetContinentCount());
    EXPECT_NE(nullptr, m_pPlanet->GetContinent(0)->GetGroup());
    EXPECT_EQ(m_pPlanet->GetContinent(0)->GetGroup(), m_pPlanet->GetContinent(1)->GetGroup());
    EXPECT_EQ(nullptr, m_pPlanet->GetContinent(2)->GetGroup());
    EXPECT_STREQ("Data/Gfx/Planet/Sample/Continent3.tga", m_pPlanet->GetContinent(2)->GetTexturePath().c_str());
    // Binary, so that no line-end conversion changes the bytes. If the file cannot be opened the
    // expected text is empty, and the comparison fails.
    std::ifstream file("Data/Planet/Sample/Sample.planet", std::ios::binary);
    const std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(golden, PlWritten(*m_pPlanet));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

// Damaged files and names outside the planet folder: an Error each, and no continent.
TEST_F(Planet, RefusedFilesAndNamesLoadNothing)
{
    const P3f x(1, 0, 0);
    const std::string good = PlFile({PlRecord(2, 0, "a.tga", x), PlRecord(2, 0, "b.tga", x)});
    std::string huge = good;
    // Offset 6 is the record count, right after the file's tag. It becomes 268435456, far more
    // records than the bytes could hold, so a reader must not trust it for an allocation or a
    // loop.
    huge.replace(6, 4, PlU32(0x10000000u));
    std::string newer = good;
    // Offset 10 is the first record's version word. It now reads 3 with the top bit set, one above
    // the newest version the tests write; the marker bytes behind it stay intact.
    newer.replace(6 + 4, 4, PlU32(3u | 0x80000000u));
    // Cutting 40 bytes goes past both end marks, four bytes together, into the second record's
    // layers. Cutting 2 removes just the file's end mark and leaves both records whole.
    const struct
    {
        const char* m_szCase;
        std::string m_sBytes;
    } rows[] = {
        {"a count past the bytes", huge},
        {"a newer continent record", newer},
        {"cut in the second record", good.substr(0, good.size() - 40)},
        {"cut before the end", good.substr(0, good.size() - 2)},
        {"empty", std::string()},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The planet is given continents before each read, so a count of zero afterwards shows
        // that the refused read dropped them.
        PlThree(*m_pPlanet);
        // Cleared after the setup, so that the error counted below comes from this read.
        m_Log.Clear();
        EXPECT_FALSE(PlRead(*m_pPlanet, row.m_sBytes));
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u);
        // Here both records are complete before the fault shows, so the read must fail, but the
        // number of continents left is not pinned down.
        if (std::string(row.m_szCase) != "cut before the end")
        {
            EXPECT_EQ(0u, m_pPlanet->GetContinentCount());
        }
    }
    // A step to the parent, the same step hidden inside a name, an absolute path, a drive prefix
    // and an empty name, then a well-formed name that has no file.
    for (const char* name : {"../Sample", "Sample/../Sample", "/tmp/x", "C:Sample", "", "Missing"})
    {
        SCOPED_TRACE(name);
        m_Log.Clear();
        EXPECT_FALSE(m_pPlanet->Load(name));
        // A refused name must not stay behind as the planet's texture path either.
        EXPECT_TRUE(m_pPlanet->GetPlanetTexturePath().IsEmpty());
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u);
    }
}

namespace
{
// The renderer's part of a save, as a record of its calls.
struct PlBaker : ggPlanetMapBaker
{
    // All three calls write into one list, so a single comparison checks their order as well as
    // the paths.
    void DrawUnwrapped() override { m_vCalls.push_back("draw"); }
    void SaveCubeMap(const oxString& path) override { m_vCalls.push_back(std::string("cube ") + path.c_str()); }
    void FinishSave(const oxString& path) override { m_vCalls.push_back(std::string("finish ") + path.c_str()); }
    std::vector<std::string> m_vCalls;
};

class PlanetOnEngine : public mgEngineTest
{
protected:
    PlanetOnEngine() : mgEngineTest(u"PlanetTest") {}
    void TearDown() override
    {
        // The planet is let go before the base class takes the engine down, so nothing it holds
        // outlives the engine.
        m_pPlanet = nullptr;
        // A throwaway manager switches quick rendering off, so that a test which ended early with
        // it on does not pass it to the next. It was never given to a smart pointer, hence the
        // explicit delete.
        ggPlanetManager* reset = OX_NEW(0) ggPlanetManager();
        reset->SetQuickRender(false);
        OX_DELETE(reset);
        mgEngineTest::TearDown();
    }
    ggPlanetManagerPtr m_pPlanet{OX_NEW(0) ggPlanetManager()};
};
} // namespace

TEST_F(PlanetOnEngine, QuickRenderLeavesTexturesEmptyUntilCleared)
{
    // Set before the load, because it is the load that would otherwise fetch the textures.
    m_pPlanet->SetQuickRender(true);
    ASSERT_TRUE(m_pPlanet->Load("Sample"));
    for (u32 i = 0; i < 3; ++i)
        EXPECT_FALSE(m_pPlanet->GetContinent(i)->GetTexture()) << i;
    // Clearing the mode has to fetch the textures by itself; there is no second Load.
    m_pPlanet->SetQuickRender(false);
    for (u32 i = 0; i < 3; ++i)
        ASSERT_TRUE(m_pPlanet->GetContinent(i)->GetTexture()) << i;
    EXPECT_EQ(64u, m_pPlanet->GetContinent(0)->GetTexture()->GetWidth());
    m_pPlanet->SetQuickRender(true);
    EXPECT_FALSE(m_pPlanet->GetContinent(0)->GetTexture()) << "setting it drops what was loaded";
}

// Saves go below the pictures folder only; a full save makes the map, then the cube map, then
// the finish, with draw orders from 255 down; a map-only name waits for the following save.
TEST_F(PlanetOnEngine, SavesStayBelowThePicturesFolderAndEachRunsOnce)
{
    // A step to the parent, an absolute path, a drive prefix and an empty name: each must be
    // refused with an error and leave no save pending.
    for (const char* bad : {"../escape.png", "/tmp/abs.png", "C:\\x.png", ""})
    {
        m_Log.Clear();
        EXPECT_FALSE(m_pPlanet->SetSaveName(bad)) << bad;
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u) << bad;
    }
    EXPECT_FALSE(m_pPlanet->IsSavePending());
    PlThree(*m_pPlanet);
    ASSERT_TRUE(m_pPlanet->SetSaveName("Planet/Full.png"));
    // Both names are set before the first SaveMaps, so the test also shows which goes first: the
    // full save, with the map-only one kept for the second call.
    ASSERT_TRUE(m_pPlanet->SetMapOnlySaveName("MapOnly.png"));
    // The variable has to be set in the test's environment, since a std::string cannot be built
    // from a null pointer.
    const std::string pictures = std::string(std::getenv("XDG_PICTURES_DIR"));
    const std::string full = m_pPlanet->GetSaveName().c_str();
    // Found at position 0, so the full name starts with the pictures folder and does not merely
    // contain it.
    EXPECT_EQ(0u, full.find(pictures)) << full;
    PlBaker baker;
    m_pPlanet->SaveMaps(baker);
    // Four characters are the length of ".png", so a name ending in Full.png gives a cube map
    // ending in FullCube.dds.
    const std::string fullBase = full.substr(0, full.size() - 4);
    EXPECT_EQ((std::vector<std::string>{"draw", "cube " + fullBase + "Cube.dds", "finish " + full}), baker.m_vCalls);
    // Orders count down by one per continent: 255, 254, 253 for indices 0, 1 and 2.
    EXPECT_EQ(255, m_pPlanet->GetContinent(0)->GetDrawOrder());
    EXPECT_EQ(253, m_pPlanet->GetContinent(2)->GetDrawOrder());
    EXPECT_TRUE(m_pPlanet->GetSaveName().IsEmpty());
    ASSERT_TRUE(m_pPlanet->IsSavePending()) << "the map-only save waits for the next frame";
    // Emptied, so that the second comparison sees the calls of the second save alone: no cube map
    // this time.
    baker.m_vCalls.clear();
    const std::string mapOnly = m_pPlanet->GetMapOnlySaveName().c_str();
    m_pPlanet->SaveMaps(baker);
    EXPECT_EQ((std::vector<std::string>{"draw", "finish " + mapOnly}), baker.m_vCalls);
    EXPECT_FALSE(m_pPlanet->IsSavePending());
    m_Log.Clear();
    // Both names are spent by now, so a third call has nothing to save and must raise the assert
    // exactly once.
    m_pPlanet->SaveMaps(baker);
    EXPECT_EQ(1u, m_Log.CountAsserts("No filename to save file."));
}

TEST_F(PlanetOnEngine, ResourcesAreMadeAndAMissingResourcesMapKeepsTheCurrentOne)
{
    m_pPlanet->InitResources();
    EXPECT_TRUE(m_pPlanet->GetBackground());
    m_pPlanet->ResetResourcesMap();
    // Kept to compare with below: a file that cannot be loaded must leave this same texture in
    // place, and one that can must replace it.
    const WrapperDx11::TexturePtr reset = m_pPlanet->GetResourcesMap();
    ASSERT_TRUE(reset);
    m_pPlanet->SetResourcesMap("Data/Planet/Sample/NoSuchMap.tga");
    EXPECT_EQ(reset, m_pPlanet->GetResourcesMap());
    m_pPlanet->SetResourcesMap("Data/Gfx/Planet/Sample/Continent1.tga");
    ASSERT_TRUE(m_pPlanet->GetResourcesMap());
    EXPECT_NE(reset, m_pPlanet->GetResourcesMap());
}
