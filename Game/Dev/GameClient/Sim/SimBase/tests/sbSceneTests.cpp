/*
 * Exercises scene creation settings, the scene manager's per-scene state and its save chunk, and
 * the messenger that keeps broadcasts. Settings text goes from a temporary file through
 * LoadCreationSettings into the names, documents, placements and links of the entries, which are
 * parallel lists sharing one index. An entry that does not read is left out of them and counted as
 * refused. The placement and link readers are also called on their own, where a failure comes back
 * with its reason.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "oxXML.h"
#include "sbSceneManager.h"
#include "sbSimMessenger.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "sbScene.h"

namespace
{
// Each entity row tries one form: inline XML after the name, a class path alone, a "#" name with
// no definition, two roots, a wrong tag and a lower-case tag. The two scenes also write their
// dimension differently, with spaces and with commas.
const char* const k_EntitiesSettings = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                       "<GAME>\n"
                                       "\t<SceneDimension>1000 2000 3</SceneDimension>\n"
                                       "\t<SerializableEntities>\n"
                                       "\t\t<XML>Good<Entity><Name>Good</Name></Entity></XML>\n"
                                       "\t\t<XML>Data/Buildings/NoDefinition.class</XML>\n"
                                       "\t\t<XML>#NoDefinition</XML>\n"
                                       "\t\t<XML>TwoRoots<Entity/><Entity/></XML>\n"
                                       "\t\t<Other>NotAnEntity<Entity/></Other>\n"
                                       "\t\t<xml>LowerCase<Entity/></xml>\n"
                                       "\t</SerializableEntities>\n"
                                       "</GAME>\n"
                                       "<EARTHVIEW>\n"
                                       "\t<SceneDimension>10, 20, 30</SceneDimension>\n"
                                       "</EARTHVIEW>\n";

class sbSceneTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(m_oScenes.Init());
    }
    void TearDown() override
    {
        m_oScenes.Exit();
        sbSimTest::TearDown();
    }
    // Written into the test folder (the library's test data folder is another layer's).
    static std::string Data(const char* name, const char* text = nullptr)
    {
        // Without text nothing is written, which gives the path of a file that is not there; the
        // missing-settings test uses it that way.
        const std::string path = std::string(tfTestTempRoot()) + "/" + name;
        if (text)
            if (FILE* f = std::fopen(path.c_str(), "w"))
            {
                std::fputs(text, f);
                std::fclose(f);
            }
        return path;
    }

    sbSceneManager m_oScenes;
};

void ExpectDimension(const sbSceneDimension& d, f32 x, f32 y, f32 z)
{
    EXPECT_EQ(x, d.m_fX);
    EXPECT_EQ(y, d.m_fY);
    EXPECT_EQ(z, d.m_fZ);
}
} // namespace

TEST_F(sbSceneTest, WithoutSettingsEverySceneHasTheDefaultDimension)
{
    // The load fails, yet each scene type in range still has a settings object holding the
    // defaults. Types outside the range, such as 5 and -1, give null, so a caller with an
    // unchecked type has to test for it.
    EXPECT_FALSE(m_oScenes.LoadCreationSettings(Data("NoSuchSettings.cfg").c_str()));
    for (s32 type = 0; type < sbESceneType_COUNT; ++type)
    {
        SCOPED_TRACE(type);
        ExpectDimension(m_oScenes.GetSceneDimension(type), 4096.0f, 4096.0f, 1.0f);
        ASSERT_NE(nullptr, m_oScenes.GetSceneCreationSettings(type));
        EXPECT_TRUE(m_oScenes.GetSceneCreationSettings(type)->GetEntityNames().empty());
        EXPECT_FALSE(m_oScenes.IsSceneCreated(type));
    }
    EXPECT_EQ(nullptr, m_oScenes.GetSceneCreationSettings(5));
    EXPECT_EQ(nullptr, m_oScenes.GetSceneCreationSettings(-1));
}

TEST_F(sbSceneTest, SettingsFileGivesDimensionsAndParsableEntitiesOnly)
{
    ASSERT_TRUE(m_oScenes.LoadCreationSettings(Data("SceneSettings_Entities.cfg", k_EntitiesSettings).c_str()));
    ExpectDimension(m_oScenes.GetSceneDimension(sbESceneType_GAME), 1000.0f, 2000.0f, 3.0f);
    ExpectDimension(m_oScenes.GetSceneDimension(sbESceneType_EARTHVIEW), 10.0f, 20.0f, 30.0f);
    // Scenes missing from the file keep (or fall back to) the defaults.
    ExpectDimension(m_oScenes.GetSceneDimension(sbESceneType_AVATAREDITOR), 4096.0f, 4096.0f, 1.0f);

    const sbSceneCreationSettings* game = m_oScenes.GetSceneCreationSettings(sbESceneType_GAME);
    // A class file alone is kept without a document; a "#" entry without a
    // definition is skipped; the reader takes several top-level elements as one
    // document.
    ASSERT_EQ(4u, game->GetEntityNames().size());
    EXPECT_STREQ("Good", game->GetEntityNames()[0].c_str());
    EXPECT_STREQ("Data/Buildings/NoDefinition.class", game->GetEntityNames()[1].c_str());
    EXPECT_STREQ("TwoRoots", game->GetEntityNames()[2].c_str());
    EXPECT_STREQ("LowerCase", game->GetEntityNames()[3].c_str());
    ASSERT_EQ(4u, game->GetEntityDocuments().size());
    // The place in the document list is kept with a null, so index 1 still means the same entry in
    // both lists; users of the list have to expect null.
    EXPECT_EQ(nullptr, game->GetEntityDocuments()[1]);
    ASSERT_NE(nullptr, game->GetEntityDocuments()[2]);
    const oxXMLElement* name = game->GetEntityDocuments()[0]->FindPath("Entity/Name");
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("Good", name->GetData());
    // The entry skipped for its missing definition counts as not made.
    EXPECT_EQ(1u, game->GetRefusedEntries());
}

TEST_F(sbSceneTest, SceneHooksMarkOnlyTheirScene)
{
    const s32 types[] = {sbESceneType_EARTHVIEW, sbESceneType_GAME, sbESceneType_AVATAREDITOR};
    for (s32 created : types)
    {
        SCOPED_TRACE(created);
        EXPECT_TRUE(m_oScenes.SceneCreate(created));
        for (s32 type = 0; type < sbESceneType_COUNT; ++type)
        {
            EXPECT_EQ(type == created, m_oScenes.IsSceneCreated(type));
            // The manager is shared by the rounds, so a zero count for the scenes of earlier
            // rounds shows that SceneDestroy takes the count back to zero as well as the created
            // mark.
            EXPECT_EQ(type == created ? 1u : 0u, m_oScenes.GetSceneCreationCount(type));
        }
        EXPECT_TRUE(m_oScenes.SceneDestroy(created));
        EXPECT_FALSE(m_oScenes.IsSceneCreated(created));
    }
    // Out of range: nothing, no failure.
    EXPECT_TRUE(m_oScenes.SceneCreate(9));
}

TEST_F(sbSceneTest, DimensionByName)
{
    // Names match exactly, so the lower-case form fails, and null is answered with false. A type
    // of -1 marks the rows that set nothing.
    const struct
    {
        const char* name;
        bool result;
        s32 type;
    } cases[] = {{"EARTHVIEW", true, 1},
                 {"AVATAREDITOR", true, 4},
                 {"earthview", false, -1},
                 {"Nope", false, -1},
                 {nullptr, false, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(c.result, m_oScenes.SetSceneDimensionByName(c.name, 7.0f, 8.0f, 9.0f));
        if (c.result)
            ExpectDimension(m_oScenes.GetSceneDimension(c.type), 7.0f, 8.0f, 9.0f);
    }
    // The game scene was not named, so it shows that the changes stayed with the named scenes.
    ExpectDimension(m_oScenes.GetSceneDimension(0), 4096.0f, 4096.0f, 1.0f);
}

// A load keeps the saved count: each save of a chain of saves and loads writes the
// bytes the first one wrote.
TEST_F(sbSceneTest, EachLoadKeepsTheSavedCreationCount)
{
    m_oScenes.SceneCreate(sbESceneType_GAME);
    m_oScenes.SetSceneDimension(sbESceneType_GAME, 100.0f, 200.0f, 2.0f);
    sbSceneManager loaded;
    ASSERT_TRUE(loaded.Init());
    // The first round saves the original manager; from then on the loaded one saves and loads
    // itself. If a load added a creation instead of taking the saved count, the count would go
    // from 1 to 2 and the bytes would differ from the first round.
    sbSceneManager* from = &m_oScenes;
    std::vector<u8> first;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, sbESceneType_GAME);
        ASSERT_TRUE(from->SceneSerialize(*out, save));
        const u8* bytes = out->GetBuffer();
        const std::vector<u8> written(bytes, bytes + out->Tell());
        if (round == 0)
            first = written;
        EXPECT_EQ(first, written);
        auto in = ReaderOf(*out);
        ASSERT_TRUE(loaded.SceneSerialize(*in, save));
        EXPECT_TRUE(loaded.IsSceneCreated(sbESceneType_GAME));
        EXPECT_EQ(1u, loaded.GetSceneCreationCount(sbESceneType_GAME));
        ExpectDimension(loaded.GetSceneDimension(sbESceneType_GAME), 100.0f, 200.0f, 2.0f);
        from = &loaded;
    }
    loaded.Exit();
}

TEST_F(sbSceneTest, SaveRefusesBadHeaderIdsAndOldPointCounts)
{
    tfRecordingLog log;
    // The scene type travels as the save's header id. Valid ids start at 0 and stop below 5, so
    // each of these is refused both by saving and by loading, which makes the six errors counted
    // below.
    for (s32 headerId : {-1, 5, 1000})
    {
        SCOPED_TRACE(headerId);
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, headerId);
        EXPECT_FALSE(m_oScenes.SceneSerialize(*out, save));
        auto in = ReaderOf(*out);
        EXPECT_FALSE(m_oScenes.SceneSerialize(*in, save));
    }
    EXPECT_EQ(6u, log.CountFrom(oxLogType_ERROR, "SimBase"));

    // A version-1 chunk: its points are read and dropped; a count beyond the chunk is refused.
    const struct
    {
        // The count claimed in the chunk against the points really stored. A point takes three
        // floats, 12 bytes, so three points claimed need 36 bytes where two stored give 24. The
        // claim of 0x20000000 points would need 6 GiB, more than a 32-bit size can hold, so the
        // check has to stand up to such counts too.
        u32 count;
        u32 stored;
        bool result;
    } cases[] = {{2, 2, true}, {0, 0, true}, {0x20000000u, 1, false}, {3, 2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        log.Clear();
        auto out = NewWriter();
        {
            // The chunk ends with this block, so the marker written next lies outside it. Reading
            // the marker back shows that the loader stops at the chunk's end, also when it refuses
            // the count.
            cbSerializeTag chunk(*out, 1);
            u32 count = c.count;
            out->SerializeU32(count);
            for (u32 i = 0; i < c.stored * 3; ++i)
            {
                f32 value = (f32)i;
                out->SerializeF32(value);
            }
        }
        u32 marker = 0xC0FFEEu;
        out->SerializeU32(marker);
        auto in = ReaderOf(*out);
        cbSave load(E_SAVE_VERSION, 0);
        EXPECT_EQ(c.result, m_oScenes.SceneSerialize(*in, load));
        u32 after = 0;
        in->SerializeU32(after);
        EXPECT_EQ(marker, after); // the chunk is left whole
        EXPECT_FALSE(m_oScenes.IsSceneCreated(0));
    }
}

TEST_F(sbSceneTest, MessengerKeepsBroadcastsAFrameAndDropsThemBeforeADestruction)
{
    sbSimMessenger messenger;
    ASSERT_TRUE(messenger.Init());
    EXPECT_EQ(&messenger, sbSimMessenger::s_GetInstance());
    u32 heard = 0;
    auto connection = messenger.Connect([&](const cmeMessage&) { ++heard; });
    // The connected callback runs inside Send, so both messages are heard at once; Send also keeps
    // them.
    messenger.Send(cmeMessage(0, nullptr));
    messenger.Send(cmeMessage(3, nullptr));
    EXPECT_EQ(2u, heard);
    EXPECT_EQ(2u, messenger.GetMessageCount());
    messenger.Update();
    // One Update does not drop the messages sent before it, so they can still be read afterwards.
    EXPECT_EQ(2u, messenger.GetMessageCount());
    messenger.OnNotify(4, 0, nullptr); // creation: kept
    EXPECT_EQ(2u, messenger.GetMessageCount());
    // Notification 5 is the destruction and empties the kept list at once, without waiting for an
    // Update.
    messenger.OnNotify(5, 0, nullptr);
    EXPECT_EQ(0u, messenger.GetMessageCount());
    // Entity delivery neither signals nor keeps.
    messenger.SendToEntity(cmeMessage(6, nullptr));
    EXPECT_EQ(2u, heard);
    EXPECT_EQ(0u, messenger.GetMessageCount());
    // The callback refers to a local counter, so it is cut off before that goes out of scope.
    connection.disconnect();
    messenger.Exit();
}

// An entry's placement attributes: a building's point and facing, a road's points;
// each bad form is refused with its reason and the entry left out.
TEST_F(sbSceneTest, EntryPlacementsReadOrAreRefusedWithTheirReason)
{
    // Rows with kind ~0u fail, and their points and facing are not compared. The rows that read
    // show the filled-in values: z is 0 when left out, facing is (0, -1) when left out, and a
    // given facing is brought to length one, so (0, 2) gives (0, 1).
    const struct
    {
        const char* attributes;
        u32 kind; // sbScenePlacement kinds; ~0u: refused
        const char* reason;
        std::vector<f32> points; // x y z of each point
        P2f facing;
    } cases[] = {
        {"", sbScenePlacement::E_NONE, "", {}, P2f(0, -1)},
        {"Position=\"10 20\"", sbScenePlacement::E_POINT, "", {10, 20, 0}, P2f(0, -1)},
        // The scene is centred on the origin: half its size each way.
        {"Position=\"-500 -1000\"", sbScenePlacement::E_POINT, "", {-500, -1000, 0}, P2f(0, -1)},
        {"Position=\"10 20 3\" Facing=\"0 2\"", sbScenePlacement::E_POINT, "", {10, 20, 3}, P2f(0, 1)},
        {"Points=\"0 0 100 0 100 50\"", sbScenePlacement::E_POINTS, "", {0, 0, 0, 100, 0, 0, 100, 50, 0}, P2f(0, -1)},
        {"Position=\"10\"", ~0u, "Position: two or three numbers x y [z]", {}, P2f()},
        {"Position=\"10 x\"", ~0u, "Position: two or three numbers x y [z]", {}, P2f()},
        {"Position=\"10 20 30 40\"", ~0u, "Position: two or three numbers x y [z]", {}, P2f()},
        {"Position=\"nan 20\"", ~0u, "Position: two or three numbers x y [z]", {}, P2f()},
        {"Position=\"-501 20\"", ~0u, "Position: outside the scene", {}, P2f()},
        {"Position=\"10 1001\"", ~0u, "Position: outside the scene", {}, P2f()},
        {"Position=\"10 20\" Facing=\"0 0\"", ~0u, "Facing: a direction of no length", {}, P2f()},
        {"Position=\"10 20\" Facing=\"1\"", ~0u, "Facing: two numbers dx dy", {}, P2f()},
        {"Facing=\"1 0\"", ~0u, "Facing without Position", {}, P2f()},
        {"Points=\"0 0\"", ~0u, "Points: two to 256 pairs of numbers x y", {}, P2f()},
        {"Points=\"0 0 10\"", ~0u, "Points: two to 256 pairs of numbers x y", {}, P2f()},
        {"Points=\"0 0 10 0\" Position=\"1 1\"", ~0u, "Points with Position or Facing", {}, P2f()},
        {"Points=\"0 0 501 0\"", ~0u, "Points: a point outside the scene", {}, P2f()},
        {"Points=\"0 0 0 0\"", ~0u, "Points: two equal points in a row", {}, P2f()},
    };
    // Half of 1000 by 2000 allows x from -500 to 500 and y from -1000 to 1000. The borders belong
    // to the scene: -500 is read and -501 is refused.
    sbSceneDimension scene;
    scene.m_fX = 1000.0f;
    scene.m_fY = 2000.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        oxXML document;
        ASSERT_TRUE(document.Parse((std::string("<XML ") + c.attributes + ">Road.class</XML>").c_str()));
        sbScenePlacement placement;
        oxString reason;
        const bool read = sbSceneCreationSettings::s_ReadPlacement(*document.GetFirstChild(), scene, placement, reason);
        EXPECT_EQ(c.kind != ~0u, read);
        // On success the reason is expected to be empty, so it is compared for each row, read or
        // not.
        EXPECT_STREQ(c.reason, reason.c_str());
        if (!read)
            continue;
        EXPECT_EQ(c.kind, placement.m_uKind);
        // The expected points lie flat as x, y, z, so nine numbers stand for three points.
        ASSERT_EQ(c.points.size() / 3, placement.m_vPoints.size());
        for (size_t i = 0; i < placement.m_vPoints.size(); ++i)
        {
            EXPECT_EQ(c.points[3 * i], placement.m_vPoints[i].x);
            EXPECT_EQ(c.points[3 * i + 1], placement.m_vPoints[i].y);
            EXPECT_EQ(c.points[3 * i + 2], placement.m_vPoints[i].z);
        }
        EXPECT_EQ(c.facing.x, placement.m_vFacing.x);
        EXPECT_EQ(c.facing.y, placement.m_vFacing.y);
    }
    // More than 256 road points are refused.
    std::string many = "<XML Points=\"";
    // The points run from x 0 to 256, inside the scene and with no two alike, so the count of 257
    // is the one thing left to refuse.
    for (u32 i = 0; i < 257; ++i)
        many += std::to_string(i) + " 0 ";
    oxXML document;
    ASSERT_TRUE(document.Parse((many + "\">Road.class</XML>").c_str()));
    sbScenePlacement placement;
    oxString reason;
    EXPECT_FALSE(sbSceneCreationSettings::s_ReadPlacement(*document.GetFirstChild(), scene, placement, reason));
}

// An entry's link attributes, given the Ids of three earlier entries (the second
// without one): its own Id, and a line's stops as indices of those entries; each bad
// form is refused with its reason.
TEST_F(sbSceneTest, EntryLinksReadOrAreRefusedWithTheirReason)
{
    // The entry without an Id still takes up index 1, so Stop_2-b is stop 2. The indices are
    // places in this list, not a count of the Ids given.
    const std::vector<oxString> ids = {oxString("A"), oxString(""), oxString("Stop_2-b")};
    // At the limit of 31 characters; one more letter gives the refused row.
    const std::string longest(31, 'x');
    // Stops come out in the order written, parted by spaces or commas, with blanks at the ends
    // ignored: " Stop_2-b,A " gives 2 then 0. Stops can only name earlier entries, so a line that
    // names its own Id L is refused like one naming an unknown Id.
    const struct
    {
        std::string attributes;
        bool read;
        const char* reason;
        const char* id;
        std::vector<u32> stops;
    } cases[] = {
        {"", true, "", "", {}},
        {"Id=\"Z9\"", true, "", "Z9", {}},
        {"Id=\"" + longest + "\"", true, "", longest.c_str(), {}},
        {"Stops=\"A Stop_2-b\"", true, "", "", {0, 2}},
        {"Id=\"L\" Stops=\" Stop_2-b,A \"", true, "", "L", {2, 0}},
        {"Id=\"\"", false, "Id: one to 31 letters, digits, '_' or '-'", "", {}},
        {"Id=\"" + longest + "y\"", false, "Id: one to 31 letters, digits, '_' or '-'", "", {}},
        {"Id=\"a b\"", false, "Id: one to 31 letters, digits, '_' or '-'", "", {}},
        {"Id=\"A\"", false, "Id: given to an earlier entry", "", {}},
        {"Stops=\"A\"", false, "Stops: two to 64 Ids", "", {}},
        {"Stops=\"\"", false, "Stops: two to 64 Ids", "", {}},
        {"Stops=\"A B\"", false, "Stops: <B> is the Id of no earlier entry", "", {}},
        {"Id=\"L\" Stops=\"A L\"", false, "Stops: <L> is the Id of no earlier entry", "", {}},
        {"Stops=\"A Stop_2-b A\"", false, "Stops: <A> twice", "", {}},
        {"Stops=\"A Stop_2-b\" Position=\"1 1\"", false, "Stops with Position, Facing or Points", "", {}},
        {"Stops=\"A Stop_2-b\" Points=\"0 0 1 1\"", false, "Stops with Position, Facing or Points", "", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        oxXML document;
        ASSERT_TRUE(document.Parse(("<XML " + c.attributes + ">Line.class</XML>").c_str()));
        sbSceneLinks links;
        oxString reason;
        EXPECT_EQ(c.read, sbSceneCreationSettings::s_ReadLinks(*document.GetFirstChild(), ids, links, reason));
        EXPECT_STREQ(c.reason, reason.c_str());
        if (!c.read)
            continue;
        EXPECT_STREQ(c.id, links.m_sId.c_str());
        EXPECT_EQ(c.stops, links.m_vuStops);
    }
    // Up to 64 stops.
    oxXML document;
    sbSceneLinks links;
    oxString reason;
    std::vector<oxString> many;
    std::string list;
    // Each stop named has a matching entry, so the two lists tried below differ in length only.
    for (u32 i = 0; i < 65; ++i)
    {
        many.push_back(oxString(("S" + std::to_string(i)).c_str()));
        list += " S" + std::to_string(i);
    }
    ASSERT_TRUE(document.Parse(("<XML Stops=\"" + list + "\">Line.class</XML>").c_str()));
    EXPECT_FALSE(sbSceneCreationSettings::s_ReadLinks(*document.GetFirstChild(), many, links, reason));
    EXPECT_STREQ("Stops: two to 64 Ids", reason.c_str());
    // Cutting at the last space drops S64 and leaves S0 to S63, the largest list accepted. The
    // same document object is parsed again, so its first child is now the shorter list.
    ASSERT_TRUE(document.Parse(("<XML Stops=\"" + list.substr(0, list.rfind(' ')) + "\">Line.class</XML>").c_str()));
    EXPECT_TRUE(sbSceneCreationSettings::s_ReadLinks(*document.GetFirstChild(), many, links, reason));
    EXPECT_EQ(64u, links.m_vuStops.size());
}

// A line's stops name the kept entries by their Ids: an entry left out takes its Id
// with it, so a line naming it is left out too, logged with its reason.
TEST_F(sbSceneTest, SettingsFileLinksALineToTheStopsItNames)
{
    // The scene reaches 500 from the origin, so B at x 5000 is refused. Broken.class names B and
    // falls with it, while the line that names C and A is kept.
    const char* const text = "<GAME>\n"
                             "\t<SceneDimension>1000 1000 1</SceneDimension>\n"
                             "\t<SerializableEntities>\n"
                             "\t\t<XML Points=\"0 0 100 0\">Road.class</XML>\n"
                             "\t\t<XML Id=\"A\" Position=\"10 15\">Stop.class</XML>\n"
                             "\t\t<XML Id=\"B\" Position=\"5000 15\">Stop.class</XML>\n"
                             "\t\t<XML Id=\"C\" Position=\"90 15\">Stop.class</XML>\n"
                             "\t\t<XML Stops=\"C A\">Line.class</XML>\n"
                             "\t\t<XML Stops=\"A B C\">Broken.class</XML>\n"
                             "\t</SerializableEntities>\n"
                             "</GAME>\n";
    tfRecordingLog log;
    ASSERT_TRUE(m_oScenes.LoadCreationSettings(Data("SceneSettings_Links.cfg", text).c_str()));
    const sbSceneCreationSettings* game = m_oScenes.GetSceneCreationSettings(sbESceneType_GAME);
    // Road, A, C and the line are left, at indices 0 to 3.
    ASSERT_EQ(4u, game->GetEntityNames().size());
    ASSERT_EQ(4u, game->GetEntityLinks().size());
    EXPECT_STREQ("Line.class", game->GetEntityNames()[3].c_str());
    EXPECT_STREQ("A", game->GetEntityLinks()[1].m_sId.c_str());
    EXPECT_STREQ("C", game->GetEntityLinks()[2].m_sId.c_str());
    // The indices count kept entries: with B gone, C moves up to 2 and A stays at 1. They follow
    // the order of the attribute, so C comes first.
    EXPECT_EQ((std::vector<u32>{2, 1}), game->GetEntityLinks()[3].m_vuStops);
    EXPECT_TRUE(game->GetEntityLinks()[0].m_vuStops.empty());
    EXPECT_EQ(2u, game->GetRefusedEntries());
    EXPECT_EQ(2u, log.Count(oxLogType_ERROR));
    EXPECT_TRUE(log.Contains(oxLogType_ERROR, "the placement of the entity <Stop.class> does not read"));
    EXPECT_TRUE(log.Contains(oxLogType_ERROR, "the links of the entity <Broken.class> do not read (Stops: <B> is "
                                              "the Id of no earlier entry), left out"));
}

// A creation file's entry whose placement does not read is logged, left out and
// counted; the others keep their placements in order.
TEST_F(sbSceneTest, SettingsFileKeepsEachEntrysPlacement)
{
    // The second entry has a letter in the place of z. The entries round it use each placement
    // kind once: points, a single point and none.
    const char* const text = "<GAME>\n"
                             "\t<SceneDimension>1000 1000 1</SceneDimension>\n"
                             "\t<SerializableEntities>\n"
                             "\t\t<XML Points=\"0 0 100 0\">Road.class</XML>\n"
                             "\t\t<XML Position=\"5 5 x\">Broken.class</XML>\n"
                             "\t\t<XML Position=\"50 15\" Facing=\"0 1\">House.class</XML>\n"
                             "\t\t<XML>Zone.class</XML>\n"
                             "\t</SerializableEntities>\n"
                             "</GAME>\n";
    tfRecordingLog log;
    ASSERT_TRUE(m_oScenes.LoadCreationSettings(Data("SceneSettings_Placements.cfg", text).c_str()));
    const sbSceneCreationSettings* game = m_oScenes.GetSceneCreationSettings(sbESceneType_GAME);
    ASSERT_EQ(3u, game->GetEntityNames().size());
    // Names and placements lose the refused entry together, so House.class at index 1 still has
    // its own point.
    ASSERT_EQ(3u, game->GetEntityPlacements().size());
    EXPECT_STREQ("House.class", game->GetEntityNames()[1].c_str());
    EXPECT_EQ(sbScenePlacement::E_POINTS, game->GetEntityPlacements()[0].m_uKind);
    EXPECT_EQ(sbScenePlacement::E_POINT, game->GetEntityPlacements()[1].m_uKind);
    EXPECT_EQ(sbScenePlacement::E_NONE, game->GetEntityPlacements()[2].m_uKind);
    EXPECT_EQ(1u, game->GetRefusedEntries());
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    EXPECT_TRUE(log.Contains(oxLogType_ERROR, "the placement of the entity <Broken.class> does not read"));
}
