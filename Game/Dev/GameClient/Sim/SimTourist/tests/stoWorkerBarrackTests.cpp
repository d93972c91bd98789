// Worker barracks: the WORKERBARRACK section read from design text and its chunk;
// the barrack component's records, hiring, messages, alert, Lua table and chunks.
#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "TestSupport/sbChunkBytes.h"
#include "oxXML.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "stoCoWorkerBarrack.h"
#include "stoHotelWorld.h"
#include "stoPsWorkerBarrack.h"
#include "stoRecordTestSupport.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

namespace
{
// Each type becomes "id:max" followed by a space, so expected texts end in a space and a section
// without types gives an empty text.
std::string stoBarrackTypesText(const stoPsWorkerBarrack& section)
{
    std::string text;
    for (const stoBarrackTypeProto& type : section.GetTypes())
        text += std::to_string(type.m_uTypeId) + ":" + std::to_string(type.m_uMaxWorkers) + " ";
    return text;
}
} // namespace

class WorkerBarrackSection : public stoRecordTest
{};

TEST_F(WorkerBarrackSection, WorkerTypesAreReadUntilTheFirstMissingNode)
{
    struct Row
    {
        const char* name;
        const char* body;
        bool created;
        const char* types;
        const char* error;
    };
    // Reading stops at the first missing TypeN node, so Type3 after a gap is passed over. Creation
    // fails when a type lacks its number or when no type was read, the latter without an error. A
    // negative number is reported but still creates the section.
    const Row rows[] = {
        {"types 1 and 2",
         "<Types><Type1><MaxWorkers>10</MaxWorkers></Type1><Type2><MaxWorkers>5</MaxWorkers></Type2></Types>", true,
         "1:10 2:5 ", nullptr},
        {"types 1 and 3 read 1",
         "<Types><Type1><MaxWorkers>4</MaxWorkers></Type1><Type3><MaxWorkers>5</MaxWorkers></Type3></Types>", true,
         "1:4 ", nullptr},
        {"a blank before the number", "<Types><Type1><MaxWorkers> 12</MaxWorkers></Type1></Types>", true, "1:12 ",
         nullptr},
        {"an empty MaxWorkers", "<Types><Type1><MaxWorkers></MaxWorkers></Type1></Types>", false, "",
         "stoPsTouristActivity::Create : Can't find Types/Type1/MaxWorkers in file <barrack.class>"},
        {"type 2 without MaxWorkers keeps type 1", "<Types><Type1><MaxWorkers>3</MaxWorkers></Type1><Type2/></Types>",
         false, "1:3 ", "stoPsTouristActivity::Create : Can't find Types/Type2/MaxWorkers in file <barrack.class>"},
        {"no type 1 node", "<Types><Type2><MaxWorkers>3</MaxWorkers></Type2></Types>", false, "", nullptr},
        {"a negative MaxWorkers reads 0", "<Types><Type1><MaxWorkers>-3</MaxWorkers></Type1></Types>", true, "1:0 ",
         "stoPsWorkerBarrack::Create : Types/Type1/MaxWorkers -3 in file <barrack.class> read as 0"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh log for each row, so the error counts below are exact and need no difference.
        tfRecordingLog log;
        oxXML document;
        ASSERT_TRUE(
            document.Parse((std::string("<Class><WorkerBarrack>") + row.body + "</WorkerBarrack></Class>").c_str()));
        // Error texts quote this name, so it must be set before Create runs.
        document.SetFileName("barrack.class");
        stoPsWorkerBarrack section;
        EXPECT_EQ(section.Create(&document, document.GetFirstChild()->FindPath("WorkerBarrack")), row.created);
        EXPECT_EQ(stoBarrackTypesText(section), row.types);
        // The total is checked as well as the text, so a second, unexpected error would not pass
        // unnoticed.
        EXPECT_EQ(log.Count(oxLogType_ERROR), row.error ? 1u : 0u);
        if (row.error)
        {
            EXPECT_EQ(log.Count(oxLogType_ERROR, row.error), 1u);
        }
    }
}

TEST_F(WorkerBarrackSection, TheSectionRoundTripsAndDamagedChunksFail)
{
    stoPsWorkerBarrack section;
    section.m_vTypes = {{1, 10}, {2, 5}};
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave&) { section.Serialize(out); });
    ExpectGolden("stoPsWorkerBarrack_v1.bin", bytes);
    stoPsWorkerBarrack read;
    EXPECT_TRUE(
        ReadBack(Golden("stoPsWorkerBarrack_v1.bin"), [&](oxStreamIO& in, cbSave&) { return read.Serialize(in); }));
    EXPECT_EQ(stoBarrackTypesText(read), "1:10 2:5 ");
    // What was read is written again and must give the same bytes, which covers anything the text
    // comparison does not show.
    EXPECT_EQ(Written([&](oxStreamIO& out, cbSave&) { read.Serialize(out); }), bytes);
    stoBarrackTypeProto type{3, 7};
    const std::vector<u8> typeBytes = Written([&](oxStreamIO& out, cbSave&) { type.Serialize(out); });
    ExpectGolden("stoBarrackTypeProto_v1.bin", typeBytes);
    stoBarrackTypeProto readType;
    EXPECT_TRUE(ReadBack(Golden("stoBarrackTypeProto_v1.bin"),
                         [&](oxStreamIO& in, cbSave&) { return readType.Serialize(in); }));
    EXPECT_EQ(readType.m_uTypeId, 3u);
    EXPECT_EQ(readType.m_uMaxWorkers, 7u);
    struct Row
    {
        const char* name;
        std::vector<u8> bytes;
        // Number of types still in the section after the failed read: complete records read before
        // the damage stay.
        size_t kept;
    };
    const Row rows[] = {
        {"a count past the bytes left", sbChunkBytes(1, [](oxStreamIO& s) { sbPut<u32>(s, 70000); }), 0},
        {"a record cut off",
         sbChunkBytes(1,
                      [&](oxStreamIO& s) {
                          // The count promises two records. The first is whole, the second is a
                          // chunk that ends after one number, without its place count, so one type
                          // is kept.
                          sbPut<u32>(s, 2);
                          // Serialize takes a non-const pointer because the same call also reads.
                          // Here it only writes, so the cast changes no data.
                          s.Serialize(const_cast<u8*>(typeBytes.data()), (u32)typeBytes.size(), 1);
                          const std::vector<u8> cut = sbChunkBytes(1, [](oxStreamIO& r) { sbPut<u32>(r, 1); });
                          s.Serialize(const_cast<u8*>(cut.data()), (u32)cut.size(), 1);
                      }),
         1},
        {"a newer section", sbChunkBytes(2, [](oxStreamIO& s) { sbPut<u32>(s, 0); }), 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // m_pLog gathers errors over the whole test, so each row compares with the count before
        // its own read.
        const size_t errors = m_pLog->Count(oxLogType_ERROR);
        stoPsWorkerBarrack damaged;
        EXPECT_FALSE(ReadBack(row.bytes, [&](oxStreamIO& in, cbSave&) { return damaged.Serialize(in); }));
        EXPECT_EQ(damaged.GetTypes().size(), row.kept);
        EXPECT_GE(m_pLog->Count(oxLogType_ERROR), errors + 1);
    }
}

namespace
{
// The records of a barrack as "type:current/max" texts.
std::string stoBarrackRecordsText(const stoCoWorkerBarrack& barrack)
{
    std::string text;
    // A record prints as "type:current/max". Unused records print as "0:0/0", which makes their
    // number and position visible too.
    for (const stoBarrackWorkerType& record : barrack.GetWorkerTypes())
        text += std::to_string(record.m_uTypeId) + ":" + std::to_string(record.m_uCurrentWorkers) + "/" +
                std::to_string(record.m_uMaxWorkers) + " ";
    return text;
}
} // namespace

// Barracks on entities with sim-info, alerts and a construction state, their
// records linked to a tourism set of their own.
class WorkerBarrack : public stoHotelWorld
{
protected:
    void SetUp() override
    {
        stoHotelWorld::SetUp();
        // The section and component pools have to exist before NewBarrack builds prototypes and
        // entities from them.
        m_pBarrackSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsWorkerBarrack>>();
        ceTestWorld::InitSections(*m_pBarrackSections, "WORKERBARRACK", "WorkerBarrack",
                                  stoPsWorkerBarrack::E_SECTION_TYPE);
        m_pWorld->AddPool<stoCoWorkerBarrack>("STOCOWORKERBARRACK", stoCoWorkerBarrack::E_COMPONENT_TYPE);
        // The company agent is in the separate list of optional components: a barrack gets it only
        // when NewBarrack is told its name.
        m_pBarrackPattern = m_pWorld->AddPattern(
            "BARRACK", {"STOCOWORKERBARRACK", "VINCOSIMINFO", "SACOSIMALERT", "SCNCOCONSTRUCTIONSTATE"},
            {"SGMCOCOMPANYAGENT"});
        m_oSet.Ignite(0);
    }
    void TearDown() override
    {
        // Entities go first, while the section pool and the set still exist: their records take
        // their counts out of the set on the way.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pBarrackSections->Exit();
        m_pBarrackSections.reset();
        stoHotelWorld::TearDown();
    }
    // A barrack of a section with these types, built unless told, linked to the set.
    stoCoWorkerBarrack* NewBarrack(const oxVector<stoBarrackTypeProto>& types, bool built = true, bool linked = true,
                                   const std::vector<std::string>& optional = {})
    {
        // One prototype for each barrack, as the types differ. They are put in the section before
        // the entity is made, because the barrack builds its records from them.
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pBarrackPattern, optional);
        auto* section = new stoPsWorkerBarrack();
        section->m_vTypes = types;
        prototype->AddSection(section);
        ceEntity* entity = NewEntity(prototype);
        if (built)
        {
            // Goes through CONSTRUCTING to NORMAL. Without these two steps the barrack counts as a
            // site not yet built and posts no message about free places.
            StateOf(entity)->SetState(scnEConstructionState_CONSTRUCTING);
            StateOf(entity)->SetState(scnEConstructionState_NORMAL);
        }
        auto* barrack = Of<stoCoWorkerBarrack>(entity);
        if (linked)
            barrack->SetTouristSet(&m_oSet);
        return barrack;
    }
    static void Cover(stoCoWorkerBarrack* barrack, f32 electricity, f32 waste)
    {
        barrack->SetElecCoverage(electricity);
        barrack->SetWasteCoverage(waste);
    }
    static void Pass(stoCoWorkerBarrack* barrack)
    {
        // The turn is handed over by address and is 1 in each pass, so nothing here may depend on
        // it advancing.
        const u32 turn = 1;
        barrack->UpdateSimInfo(&turn);
    }
    // The set's statistics of each type equal the sum of these barracks' records.
    void ExpectSetFollowsRecords(const std::vector<const stoCoWorkerBarrack*>& barracks)
    {
        // Slot t - 1 of the set holds type t, for types 1 to 4, and slot 4 holds the total. Pass
        // all barracks linked to the set, or the sums will not match.
        stoWorkerInfo total;
        for (u32 t = 1; t <= 4; ++t)
        {
            stoWorkerInfo sum;
            for (const stoCoWorkerBarrack* barrack : barracks)
                for (const stoBarrackWorkerType& record : barrack->GetWorkerTypes())
                    if (record.m_uTypeId == t)
                        sum += stoWorkerInfo(record.m_uCurrentWorkers, record.GetFree(), record.m_uMaxWorkers);
            EXPECT_EQ(m_oSet.GetWorkerInfos()[t - 1], sum) << t;
            total += sum;
        }
        EXPECT_EQ(m_oSet.GetWorkerInfos()[4], total);
    }

    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsWorkerBarrack>> m_pBarrackSections;
    ceEntityPattern* m_pBarrackPattern = nullptr;
    stoTouristSet m_oSet;
};

TEST_F(WorkerBarrack, TypesOneAndTwoGiveFifteenPlacesThenTwoEmptyRecords)
{
    stoCoWorkerBarrack* barrack = NewBarrack({{1, 10}, {2, 5}});
    EXPECT_EQ(barrack->GetMaxWorkers(), 15u);
    EXPECT_EQ(barrack->GetCurrentWorkers(), 0u);
    // There are four records whatever the section declares. Types 1 and 2 fill the first two, and
    // the rest stay at zero.
    EXPECT_EQ(stoBarrackRecordsText(*barrack), "1:0/10 2:0/5 0:0/0 0:0/0 ");
    struct Row
    {
        const char* path;
        const char* value;
    };
    // Three cases differ: Barrack/Type3 is an empty record and reads 0, BarrackProto/Type3 has no
    // type in the section and so no value, and a fifth record has no node at all.
    const Row rows[] = {
        {"Barrack/MaxWorkers", "15"},          {"Barrack/CurrentWorkers", "0"},
        {"Barrack/Type2/MaxWorkers", "5"},     {"Barrack/Type3/TypeID", "0"},
        {"Barrack/Type4/MaxWorkers", "0"},     {"BarrackProto/Type1/MaxWorkers", "10"},
        {"BarrackProto/Type2/TypeID", "2"},    {"BarrackProto/Type3/TypeID", "<no value>"},
        {"Barrack/Type5/TypeID", "<no node>"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(stoPropertyText(*barrack, row.path), row.value) << row.path;
    // Every path is read-only.
    EXPECT_FALSE(stoSetPropertyText(*barrack, "Barrack/MaxWorkers", "3"));
    EXPECT_FALSE(stoSetPropertyText(*barrack, "Barrack/Type1/CurrentWorkers", "3"));
    // Only the linked places count in the set: types 1 and 2, nothing for the empty records.
    ExpectSetFollowsRecords({barrack});
    EXPECT_EQ(m_oSet.GetWorkerInfos()[4], stoWorkerInfo(0, 15, 15));
    // A design of six types keeps its first four.
    stoCoWorkerBarrack* wide = NewBarrack({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
    // 1 + 2 + 3 + 4 places. The 5 and 6 of the dropped types do not count.
    EXPECT_EQ(wide->GetMaxWorkers(), 10u);
    EXPECT_EQ(stoBarrackRecordsText(*wide), "1:0/1 2:0/2 3:0/3 4:0/4 ");
    EXPECT_EQ(m_pLog->CountAsserts(), 0u);
}

TEST_F(WorkerBarrack, HiringAndFiringNeedServiceRoomAndALink)
{
    struct Row
    {
        const char* name;
        f32 electricity, waste;
        bool linked;
        u32 type, housed, count, fire;
        bool canHire, hired, fired;
    };
    // Hiring needs some of both services, a record of the type, enough free places and a link to a
    // set. CanHireWorkers does not look at the link, so the unlinked row may hire by its answer
    // and yet fails. Firing needs service too, but no free place.
    const Row rows[] = {
        {"the last free place", 50.0f, 50.0f, true, 1, 9, 1, 1, true, true, true},
        {"no free place", 50.0f, 50.0f, true, 1, 10, 1, 1, false, false, true},
        {"no electricity", 0.0f, 100.0f, true, 1, 5, 1, 1, false, false, false},
        {"no waste service", 100.0f, 0.0f, true, 1, 5, 1, 1, false, false, false},
        {"a little electricity", 99.9f, 100.0f, true, 1, 5, 1, 1, true, true, true},
        {"a type without a record", 100.0f, 100.0f, true, 3, 0, 1, 1, false, false, false},
        {"not linked", 100.0f, 100.0f, false, 1, 0, 1, 1, true, false, false},
        {"more than it houses", 100.0f, 100.0f, true, 2, 2, 1, 4, true, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stoCoWorkerBarrack* barrack = NewBarrack({{1, 10}, {2, 5}}, true, row.linked);
        // Full service while the starting workers move in, since HireWorkers would refuse them
        // under the coverage of some rows.
        Cover(barrack, 100.0f, 100.0f);
        if (row.housed > 0)
        {
            // The row with type 3 houses nobody and never gets here, so choosing between types 2
            // and 1 is enough.
            ASSERT_TRUE(barrack->HireWorkers(row.type == 2 ? 2 : 1, row.housed));
        }
        Cover(barrack, row.electricity, row.waste);
        EXPECT_EQ(barrack->CanHireWorkers(row.type, row.count), row.canHire);
        const u32 before = barrack->GetCurrentWorkers();
        EXPECT_EQ(barrack->HireWorkers(row.type, row.count), row.hired);
        EXPECT_EQ(barrack->GetCurrentWorkers(), before + (row.hired ? row.count : 0u));
        const u32 hiredNow = barrack->GetCurrentWorkers();
        // Fires from the state after the hire. In the last row 2 housed and 1 hired make 3, so
        // firing 4 is refused as a whole and the count stays 3.
        EXPECT_EQ(barrack->FireWorkers(row.type, row.fire), row.fired);
        EXPECT_EQ(barrack->GetCurrentWorkers(), hiredNow - (row.fired ? row.fire : 0u));
        if (row.linked)
            ExpectSetFollowsRecords({barrack});
        // Takes this barrack's counts out of the shared set. Otherwise the next row's sums would
        // include them.
        barrack->SetTouristSet(nullptr);
    }
    EXPECT_EQ(m_pLog->CountAsserts(), 0u);
}

TEST_F(WorkerBarrack, AHireIntoTheLastPlacePostsHiredAndNotNotFull)
{
    stoCoWorkerBarrack* barrack = NewBarrack({{1, 10}});
    Cover(barrack, 50.0f, 50.0f);
    // Nine of ten places are taken, so the message about free places must be there. The next hire
    // has to remove it, not merely stop adding it.
    ASSERT_TRUE(barrack->HireWorkers(1, 9));
    EXPECT_TRUE(InfoOf(barrack)->Has("GEMSKI_BARRACK_NOT_FULL"));
    ASSERT_TRUE(barrack->HireWorkers(1, 1));
    const stoTestSimInfo* info = InfoOf(barrack);
    EXPECT_TRUE(info->Has("GEMSKI_BARRACK_WORKER_HIRED"));
    EXPECT_FALSE(info->Has("GEMSKI_BARRACK_NOT_FULL"));
    // Coverage of 50 is enough to hire, but anything below 100 still asks for the service.
    EXPECT_TRUE(info->Has("GEMSKI_NEED_ELECTRICITY"));
    EXPECT_TRUE(info->Has("GEMSKI_NEED_WASTESTATION"));
    EXPECT_FALSE(barrack->HireWorkers(1, 1));
    // Not built yet: no place is missing for the player.
    stoCoWorkerBarrack* site = NewBarrack({{1, 10}}, false);
    Cover(site, 100.0f, 100.0f);
    Pass(site);
    EXPECT_TRUE(InfoOf(site)->m_vMessages.empty());
}

TEST_F(WorkerBarrack, TheAlertShowsElectricityBeforeWasteTreatment)
{
    stoCoWorkerBarrack* barrack = NewBarrack({{1, 4}});
    struct Row
    {
        f32 electricity, waste;
        std::vector<std::string> alerts;
        std::vector<std::string> messages;
    };
    // Each service below 100 posts its own message, but at most one alert is shown, with
    // electricity first. At 99.9 the electricity alert still stands. The last row shows that
    // alerts return after a row without them.
    const std::vector<Row> rows = {
        {0.0f, 0.0f, {"GemNeedElectricity"}, {"GEMSKI_NEED_ELECTRICITY", "GEMSKI_NEED_WASTESTATION"}},
        {99.9f, 100.0f, {"GemNeedElectricity"}, {"GEMSKI_NEED_ELECTRICITY"}},
        {100.0f, 50.0f, {"GemNeedWasteTreatment"}, {"GEMSKI_NEED_WASTESTATION"}},
        {100.0f, 100.0f, {}, {}},
        {40.0f, 40.0f, {"GemNeedElectricity"}, {"GEMSKI_NEED_ELECTRICITY", "GEMSKI_NEED_WASTESTATION"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.electricity);
        Cover(barrack, row.electricity, row.waste);
        Pass(barrack);
        EXPECT_EQ(AlertNames(barrack), row.alerts);
        EXPECT_EQ(barrack->GetShownAlert().c_str(), row.alerts.empty() ? std::string() : row.alerts[0]);
        std::vector<std::string> messages = InfoOf(barrack)->m_vMessages;
        // The empty places of this barrack may add a message that is not the subject here, so it
        // is removed before the comparison.
        messages.erase(std::remove(messages.begin(), messages.end(), "GEMSKI_BARRACK_NOT_FULL"), messages.end());
        EXPECT_EQ(messages, row.messages);
    }
}

TEST_F(WorkerBarrack, HiredAndFiredArePostedOnceUntilTheNextPass)
{
    stoCoWorkerBarrack* barrack = NewBarrack({{2, 6}});
    Cover(barrack, 100.0f, 100.0f);
    struct Row
    {
        const char* step;
        s32 change; // workers hired (+) or fired (-), 0 for a plain pass
        bool hired, fired;
    };
    // The barrack is shared by the rows, so the workers go 3, 3, 3, 1, 1, 2. A pass clears the
    // hired or fired message of the step before it.
    const Row rows[] = {
        {"hire 3", 3, true, false},  {"pass", 0, false, false}, {"pass again", 0, false, false},
        {"fire 2", -2, false, true}, {"pass", 0, false, false}, {"hire 1", 1, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.step);
        if (row.change > 0)
        {
            ASSERT_TRUE(barrack->HireWorkers(2, (u32)row.change));
        }
        else if (row.change < 0)
        {
            // The minus applies before the cast: a change of -2 becomes 2 workers to fire.
            ASSERT_TRUE(barrack->FireWorkers(2, (u32)-row.change));
        }
        else
            Pass(barrack);
        EXPECT_EQ(InfoOf(barrack)->Has("GEMSKI_BARRACK_WORKER_HIRED"), row.hired);
        EXPECT_EQ(InfoOf(barrack)->Has("GEMSKI_BARRACK_WORKER_FIRED"), row.fired);
        // Holds right after a hire or a fire as well as after a pass, which is why a later pass
        // sees no change and posts nothing again.
        EXPECT_EQ(barrack->GetPreviousWorkers(), barrack->GetCurrentWorkers());
    }
}

TEST_F(WorkerBarrack, ABuiltBarrackSendsMessage17)
{
    std::vector<std::pair<s32, void*>> sent;
    // Declared after the vector it fills, so the connection is cut before the vector is destroyed.
    boost::signals2::scoped_connection watch =
        m_pMessenger->Connect([&](const cmeMessage& m) { sent.emplace_back(m.GetType(), m.GetData()); });
    stoCoWorkerBarrack* site = NewBarrack({{1, 2}}, false);
    StateOf(site->GetEntity())->SetState(scnEConstructionState_CONSTRUCTING);
    // Setting the state may send messages of its own. Clearing here leaves only those that
    // OnMessage sends.
    sent.clear();
    site->OnMessage(0, cmeMessage(3, site->GetEntity()));
    EXPECT_TRUE(sent.empty());
    StateOf(site->GetEntity())->SetState(scnEConstructionState_NORMAL);
    sent.clear();
    site->OnMessage(0, cmeMessage(3, site->GetEntity()));
    // The whole list is compared, so message 17 must come exactly once and carry the entity.
    EXPECT_EQ(sent, (std::vector<std::pair<s32, void*>>{{17, site->GetEntity()}}));
    // Other messages are passed over.
    sent.clear();
    site->OnMessage(0, cmeMessage(4, site->GetEntity()));
    EXPECT_TRUE(sent.empty());
}

TEST_F(WorkerBarrack, TheLuaTableListsTheFourRecords)
{
    stoCoWorkerBarrack* barrack = NewBarrack({{1, 10}, {3, 5}});
    Cover(barrack, 100.0f, 62.5f);
    ASSERT_TRUE(barrack->HireWorkers(3, 2));
    lua_State* L = luaL_newstate();
    lua_newtable(L);
    // Message 13 asks for Lua data, with the state in parameter 0. The table to fill must be on
    // top of the stack, as the barrack adds GemBarrack to it.
    cmeMessage request(13, barrack->GetEntity());
    request.SetParam<lua_State*>(0, L);
    barrack->OnMessage(0, request);
    lua_getfield(L, -1, "GemBarrack");
    ASSERT_TRUE(lua_istable(L, -1));
    // An absolute index, since the fields pushed later would shift a relative one.
    const s32 table = lua_gettop(L);
    auto number = [L](s32 at, const char* key) {
        lua_getfield(L, at, key);
        // A missing field gives -1, which no expected value uses, so it cannot pass for a real 0.
        const f64 value = lua_isnumber(L, -1) ? (f64)lua_tonumber(L, -1) : -1.0;
        lua_pop(L, 1);
        return value;
    };
    EXPECT_EQ(number(table, "Max"), 15.0);
    EXPECT_EQ(number(table, "Current"), 2.0);
    EXPECT_EQ(number(table, "ElecCoverage"), 100.0);
    EXPECT_EQ(number(table, "WasteCoverage"), 62.5);
    lua_getfield(L, table, "Workers");
    const s32 workers = lua_gettop(L);
    EXPECT_EQ((s32)lua_objlen(L, workers), 4);
    // Rows are type, current and max. Type 3 stands second because records follow the order of the
    // section, not the type number.
    const f64 expected[4][3] = {{1, 0, 10}, {3, 2, 5}, {0, 0, 0}, {0, 0, 0}};
    for (s32 i = 0; i < 4; ++i)
    {
        // Lua arrays start at 1, so record i is entry i + 1.
        lua_rawgeti(L, workers, i + 1);
        const s32 entry = lua_gettop(L);
        EXPECT_EQ(number(entry, "Type"), expected[i][0]) << i;
        EXPECT_EQ(number(entry, "Current"), expected[i][1]) << i;
        EXPECT_EQ(number(entry, "Max"), expected[i][2]) << i;
        lua_pop(L, 1);
    }
    lua_close(L);
}

TEST_F(WorkerBarrack, RecordsCountInTheirSetOnceWhileLinked)
{
    stoTouristSet other;
    other.Ignite(0);
    stoBarrackWorkerType record(stoBarrackTypeProto(2, 6));
    EXPECT_EQ(record.GetTouristSet(), nullptr);
    // An unlinked record refuses workers even with six free places.
    EXPECT_FALSE(record.AddWorkers(1));
    record.SetTouristSet(&m_oSet);
    EXPECT_TRUE(record.AddWorkers(4));
    // Four are housed in six places, so three more do not fit. The refusal is whole: no two of
    // them are taken, as the count of 4 below shows.
    EXPECT_FALSE(record.AddWorkers(3));
    EXPECT_EQ(m_oSet.GetWorkerInfos()[1], stoWorkerInfo(4, 2, 6));
    {
        // A copy counts again, and its end takes its counts back.
        stoBarrackWorkerType copy(record);
        EXPECT_EQ(m_oSet.GetWorkerInfos()[1], stoWorkerInfo(8, 4, 12));
    }
    EXPECT_EQ(m_oSet.GetWorkerInfos()[1], stoWorkerInfo(4, 2, 6));
    // Linking to another set first takes the counts out of the old one, so the same workers are
    // never in both.
    record.SetTouristSet(&other);
    EXPECT_EQ(m_oSet.GetWorkerInfos()[1], stoWorkerInfo(0, 0, 0));
    EXPECT_EQ(other.GetWorkerInfos()[1], stoWorkerInfo(4, 2, 6));
    EXPECT_FALSE(record.RemoveWorkers(5));
    EXPECT_TRUE(record.RemoveWorkers(4));
    // All workers have left, but the six places still count until the record is unlinked.
    record.SetTouristSet(nullptr);
    EXPECT_EQ(other.GetWorkerInfos()[4], stoWorkerInfo(0, 0, 0));
    // Types past the four have no statistics: linked, they feed nothing and nothing is reported.
    stoBarrackWorkerType fifth(stoBarrackTypeProto(5, 3));
    fifth.SetTouristSet(&m_oSet);
    EXPECT_TRUE(fifth.AddWorkers(2));
    EXPECT_EQ(m_oSet.GetWorkerInfos()[4], stoWorkerInfo(0, 0, 0));
    fifth.SetTouristSet(nullptr);
    EXPECT_EQ(m_pLog->CountAsserts(), 0u);
}

TEST_F(WorkerBarrack, ADestroyedBarrackTakesItsCountsOutOfTheSet)
{
    stoCoWorkerBarrack* kept = NewBarrack({{1, 3}});
    stoCoWorkerBarrack* leaving = NewBarrack({{1, 4}, {4, 2}});
    Cover(leaving, 100.0f, 100.0f);
    ASSERT_TRUE(leaving->HireWorkers(4, 2));
    // Two hired, and 3 + 4 + 2 = 9 places, which leaves 7 free.
    EXPECT_EQ(m_oSet.GetWorkerInfos()[4], stoWorkerInfo(2, 7, 9));
    ceEntity* entity = leaving->GetEntity();
    entity->Disable();
    entity->Destroy();
    // Nothing unlinks the barrack by hand here. Its records must take their counts back as they
    // are destroyed, leaving only the three places of the other one.
    ExpectSetFollowsRecords({kept});
    EXPECT_EQ(m_pLog->CountAsserts(), 0u);
}

TEST_F(WorkerBarrack, FourRecordsAreSavedAndReadBack)
{
    stoCoWorkerBarrack* barrack = NewBarrack({{1, 10}, {2, 5}});
    Cover(barrack, 100.0f, 75.5f);
    ASSERT_TRUE(barrack->HireWorkers(1, 3));
    ASSERT_TRUE(barrack->HireWorkers(2, 1));
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave& save) { barrack->Serialize(out, &save); });
    ExpectGolden("stoCoWorkerBarrack_v3.bin", bytes);
    // Same section, but unlinked, so that the link found after reading can only come from the
    // chunk. The null set below shows that a chunk does not restore it.
    stoCoWorkerBarrack* read = NewBarrack({{1, 10}, {2, 5}}, true, false);
    EXPECT_TRUE(ReadBack(Golden("stoCoWorkerBarrack_v3.bin"),
                         [&](oxStreamIO& in, cbSave& save) { return read->Serialize(in, &save); }));
    EXPECT_EQ(stoBarrackRecordsText(*read), "1:3/10 2:1/5 0:0/0 0:0/0 ");
    EXPECT_EQ(read->GetCurrentWorkers(), 4u);
    EXPECT_EQ(read->GetMaxWorkers(), 15u);
    EXPECT_EQ(read->GetPreviousWorkers(), 4u);
    // Exact comparison is sound, since 100 and 75.5 have exact binary forms and are stored without
    // rounding.
    EXPECT_EQ(read->GetElecCoverage(), 100.0f);
    EXPECT_EQ(read->GetWasteCoverage(), 75.5f);
    EXPECT_EQ(read->GetTouristSet(), nullptr);
    EXPECT_EQ(Written([&](oxStreamIO& out, cbSave& save) { read->Serialize(out, &save); }), bytes);
    // A record alone.
    stoBarrackWorkerType record = barrack->GetWorkerTypes()[0];
    const std::vector<u8> recordBytes = Written([&](oxStreamIO& out, cbSave&) { record.Serialize(out); });
    ExpectGolden("stoBarrackWorkerType_v1.bin", recordBytes);
    stoBarrackWorkerType readRecord;
    EXPECT_TRUE(ReadBack(Golden("stoBarrackWorkerType_v1.bin"),
                         [&](oxStreamIO& in, cbSave&) { return readRecord.Serialize(in); }));
    EXPECT_EQ(readRecord.m_uTypeId, 1u);
    EXPECT_EQ(readRecord.m_uCurrentWorkers, 3u);
    EXPECT_EQ(readRecord.m_uMaxWorkers, 10u);
}

TEST_F(WorkerBarrack, OlderChunksKeepWhatTheyDoNotHold)
{
    // Records of type 1 (2 of 10) and type 2 (0 of 5).
    stoBarrackWorkerType first(stoBarrackTypeProto(1, 10));
    // Written directly, because AddWorkers refuses while the record has no set.
    first.m_uCurrentWorkers = 2;
    stoBarrackWorkerType second(stoBarrackTypeProto(2, 5));
    auto records = [&](oxStreamIO& s) {
        sbPut<u32>(s, 2);
        first.Serialize(s);
        second.Serialize(s);
    };
    // Version 2 puts the current and maximum totals, 2 and 15, before the records. Version 1 is
    // the records alone. Neither holds coverages.
    const std::vector<u8> v2 = sbChunkBytes(2, [&](oxStreamIO& s) {
        sbPut<u32>(s, 2);
        sbPut<u32>(s, 15);
        records(s);
    });
    const std::vector<u8> v1 = sbChunkBytes(1, records);
    ExpectGolden("stoCoWorkerBarrack_v2.bin", v2);
    ExpectGolden("stoCoWorkerBarrack_v1.bin", v1);
    struct Row
    {
        const char* file;
        u32 current, max;
    };
    // Before reading: 7 current, 9 max, 5 previous, coverages 30 and 40.
    const Row rows[] = {{"stoCoWorkerBarrack_v2.bin", 2, 15}, {"stoCoWorkerBarrack_v1.bin", 7, 9}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        stoCoWorkerBarrack* barrack = NewBarrack({{3, 7}, {4, 2}});
        Cover(barrack, 100.0f, 100.0f);
        ASSERT_TRUE(barrack->HireWorkers(3, 5));
        ASSERT_TRUE(barrack->HireWorkers(4, 2));
        Pass(barrack);
        ASSERT_TRUE(barrack->FireWorkers(3, 0));
        // Lowered only after the hires, and to values that differ from the 100 used for them, so
        // that kept coverages can be told from reset ones.
        Cover(barrack, 30.0f, 40.0f);
        EXPECT_TRUE(
            ReadBack(Golden(row.file), [&](oxStreamIO& in, cbSave& save) { return barrack->Serialize(in, &save); }));
        EXPECT_EQ(stoBarrackRecordsText(*barrack), "1:2/10 2:0/5 0:0/0 0:0/0 ");
        EXPECT_EQ(barrack->GetCurrentWorkers(), row.current);
        EXPECT_EQ(barrack->GetMaxWorkers(), row.max);
        // The 5 and 2 workers hired above. Neither old chunk carries a previous count, so reading
        // leaves it alone.
        EXPECT_EQ(barrack->GetPreviousWorkers(), 7u);
        EXPECT_EQ(barrack->GetElecCoverage(), 30.0f);
        EXPECT_EQ(barrack->GetWasteCoverage(), 40.0f);
        // The linked set now counts the read records, not the ones before.
        ExpectSetFollowsRecords({barrack});
        barrack->SetTouristSet(nullptr);
    }
    EXPECT_EQ(m_pLog->CountAsserts(), 0u);
}

TEST_F(WorkerBarrack, DamagedChunksAreReportedAndReadSafely)
{
    stoBarrackWorkerType full(stoBarrackTypeProto(1, 4));
    full.m_uCurrentWorkers = 4;
    stoBarrackWorkerType over(stoBarrackTypeProto(2, 3));
    over.m_uCurrentWorkers = 9;
    stoBarrackWorkerType fifth(stoBarrackTypeProto(7, 5));
    // 0xF0000000 is 4026531840. Two such records pass the 32-bit limit of 4294967295, so only
    // 268435455 places remain for the second. Its 268435460 workers are then cut to that number.
    stoBarrackWorkerType wide(stoBarrackTypeProto(1, 0xF0000000u));
    stoBarrackWorkerType wider(stoBarrackTypeProto(2, 0xF0000000u));
    wider.m_uCurrentWorkers = 0x0FFFFFFFu + 5u;
    struct Row
    {
        const char* name;
        std::vector<u8> bytes;
        bool read;
        const char* records;
        // The least number of new errors, not the exact one. A 0 therefore checks nothing about
        // the log.
        u32 errors;
    };
    // A bad count or version leaves the old records as they were. Once records are being read they
    // replace the old ones, so a cut record leaves the first one read and empties the others.
    const std::vector<Row> rows = {
        {"a count past the bytes left", sbChunkBytes(1, [](oxStreamIO& s) { sbPut<u32>(s, 70000); }), false,
         "1:0/10 2:0/5 0:0/0 0:0/0 ", 1},
        {"a newer chunk", sbChunkBytes(4, [](oxStreamIO& s) { sbPut<u32>(s, 0); }), false, "1:0/10 2:0/5 0:0/0 0:0/0 ",
         1},
        {"more workers than places",
         sbChunkBytes(1,
                      [&](oxStreamIO& s) {
                          sbPut<u32>(s, 2);
                          full.Serialize(s);
                          // Nine workers in three places are cut to three, and the read still
                          // succeeds.
                          over.Serialize(s);
                      }),
         true, "1:4/4 2:3/3 0:0/0 0:0/0 ", 1},
        {"records past the section's types",
         sbChunkBytes(1,
                      [&](oxStreamIO& s) {
                          // Five records for a section of two types: the first two are kept, and
                          // the remaining slots become empty.
                          sbPut<u32>(s, 5);
                          full.Serialize(s);
                          full.Serialize(s);
                          fifth.Serialize(s);
                          fifth.Serialize(s);
                          fifth.Serialize(s);
                      }),
         true, "1:4/4 1:4/4 0:0/0 0:0/0 ", 0},
        {"places past 32 bits",
         sbChunkBytes(1,
                      [&](oxStreamIO& s) {
                          sbPut<u32>(s, 2);
                          wide.Serialize(s);
                          wider.Serialize(s);
                      }),
         true, "1:0/4026531840 2:268435455/268435455 0:0/0 0:0/0 ", 1},
        {"a record cut off",
         sbChunkBytes(1,
                      [&](oxStreamIO& s) {
                          sbPut<u32>(s, 2);
                          full.Serialize(s);
                          const std::vector<u8> cut = sbChunkBytes(1, [](oxStreamIO& r) { sbPut<u32>(r, 1); });
                          s.Serialize(const_cast<u8*>(cut.data()), (u32)cut.size(), 1);
                      }),
         false, "1:4/4 0:0/0 0:0/0 0:0/0 ", 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stoCoWorkerBarrack* barrack = NewBarrack({{1, 10}, {2, 5}});
        const size_t errors = m_pLog->Count(oxLogType_ERROR);
        EXPECT_EQ(ReadBack(row.bytes, [&](oxStreamIO& in, cbSave& save) { return barrack->Serialize(in, &save); }),
                  row.read);
        EXPECT_EQ(stoBarrackRecordsText(*barrack), row.records);
        EXPECT_EQ(barrack->GetWorkerTypes().size(), 4u);
        EXPECT_GE(m_pLog->Count(oxLogType_ERROR), errors + row.errors);
        // Also checked after failed reads: whichever records remain, the linked set must count
        // exactly those.
        ExpectSetFollowsRecords({barrack});
        barrack->SetTouristSet(nullptr);
    }
    EXPECT_EQ(m_pLog->CountAsserts(), 0u);
}

namespace
{
class stoBarrackGem : public sgmGemManager
{
public:
    explicit stoBarrackGem(const char* gem)
    {
        m_sName = gem;
        m_GemName = gem;
    }
};
} // namespace

TEST_F(WorkerBarrack, TheRelinkFindsTheSetOfTheCompanysGem)
{
    stoTouristManager tourism;
    ASSERT_TRUE(tourism.CreateTouristSet("GemSki"));
    stoTouristSet* ski = tourism.GetTouristSet("GemSki");
    ski->Ignite(0);
    stoBarrackGem gem("GemSki"), elsewhere("GemBeach");
    // A company knows its gem from its constructor, and the null one belongs to no gem. The gems
    // are declared first, so they outlive the companies that point to them.
    sgmCompany skiCompany(&gem), beachCompany(&elsewhere), looseCompany(nullptr);
    struct Row
    {
        const char* name;
        bool agent;
        sgmCompany* company;
        bool linked;
    };
    // The link is found by going from agent to company to gem to the set of that name. Each of the
    // first four rows breaks one step, and the barrack then stays unlinked without an assert.
    const Row rows[] = {
        {"no company agent", false, nullptr, false},
        {"an agent without a company", true, nullptr, false},
        {"a company without a gem", true, &looseCompany, false},
        {"a gem without a set", true, &beachCompany, false},
        {"the gem of the set", true, &skiCompany, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stoCoWorkerBarrack* barrack =
            NewBarrack({{1, 4}}, false, false,
                       row.agent ? std::vector<std::string>{"SGMCOCOMPANYAGENT"} : std::vector<std::string>{});
        if (row.agent)
            Of<sgmCoCompanyAgent>(barrack->GetEntity())->SetCompany(row.company);
        // The construction-state message links an unlinked barrack; the relink pass too.
        barrack->OnMessage(0, cmeMessage(3, barrack->GetEntity()));
        EXPECT_EQ(barrack->GetTouristSet(), row.linked ? ski : nullptr);
        barrack->PostLoad(nullptr);
        EXPECT_EQ(barrack->GetTouristSet(), row.linked ? ski : nullptr);
        // Four places and not eight: the second link attempt must not count the records again.
        EXPECT_EQ(ski->GetWorkerInfos()[0].m_uMaxWorkers, row.linked ? 4u : 0u);
        barrack->SetTouristSet(nullptr);
    }
    // A set that goes away leaves no link behind.
    stoCoWorkerBarrack* linked = NewBarrack({{2, 3}}, false, false, {"SGMCOCOMPANYAGENT"});
    Of<sgmCoCompanyAgent>(linked->GetEntity())->SetCompany(&skiCompany);
    linked->PostLoad(nullptr);
    // Makes the barrack known to the set, so that the set can reach it and clear its link when it
    // is destroyed.
    ski->AddComponentToWorld(linked->GetEntity(), linked);
    ASSERT_EQ(linked->GetTouristSet(), ski);
    // From here on ski points to a set that is gone. The checks below compare with null only.
    ASSERT_TRUE(tourism.DestroyTouristSet("GemSki"));
    EXPECT_EQ(linked->GetTouristSet(), nullptr);
    // The records hold their own pointer to the set, so clearing the barrack's alone would leave
    // them pointing at freed memory.
    EXPECT_EQ(linked->GetWorkerTypes()[0].GetTouristSet(), nullptr);
    EXPECT_EQ(m_pLog->CountAsserts(), 0u);
}
