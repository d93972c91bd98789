// The ski gem's script tables GemSkiAPI, SkiLine and SkiLineSection as the
// interface scripts reach them: entities from the Entity table (light userdata
// of listed entities), argument types checked, results as unsigned 32-bit
// numbers, and the neutral result for anything that is no live ski line or
// tourism building.
#include <memory>
#include <string>

#include "aenEntityManager.h"
#include "ascScriptTablesHarness.h"
#include "csScriptDoc.h"
#include "pesGemSkiAPI.h"
#include "pesSkiScriptManager.h"
#include "pesSkiScriptWorld.h"
#include "sbSimLinks.h"

namespace
{
// One script expression and the text it must evaluate to; rows of one table run in order on the
// same Lua state, so a row can depend on the ones above it.
struct SkiApiCase
{
    const char* expression;
    const char* expected; // a prefix for errors
};
} // namespace

class SkiScriptAPI : public pesSkiScriptTest
{
protected:
    void SetUp() override
    {
        pesSkiScriptTest::SetUp();
        m_pEntities = std::make_unique<aenEntityManager>();
        m_pEntityManager = m_pEntities.get();
        m_pfnSavedHandle = sbSimLinks::s_Get().m_pfnEntityHandle;
        // The handle function is a shared link, so the previous one is saved first and put back in
        // TearDown. The replacement is in place before the scripts start.
        sbSimLinks::s_Get().m_pfnEntityHandle = &ascScriptTablesHarness::s_EntityHandle;
        m_oScripts.Start();
        m_pApi = std::make_unique<pesGemSkiAPI>();
        m_pLines = std::make_unique<pesSkiScriptManager>();
        // The domain manager is handed over separately from Register; without it the domain
        // functions answer 0 although the table exists.
        m_pApi->SetManager(m_pManager.get());
        ASSERT_TRUE(m_pLines->Register());
        ASSERT_TRUE(m_pApi->Register());
    }
    void TearDown() override
    {
        // Both script tables are released while the script state is still running, and the state
        // is stopped only afterwards.
        m_pApi.reset();
        m_pLines.reset();
        m_oScripts.Stop();
        sbSimLinks::s_Get().m_pfnEntityHandle = m_pfnSavedHandle;
        // The domain manager forgets its buildings before their entities go.
        m_pManager.reset();
        // This is a plain pointer to the object owned by m_pEntities, so it is cleared before the
        // owner frees it and cannot dangle in the base TearDown.
        m_pEntityManager = nullptr;
        m_pEntities.reset();
        pesSkiScriptTest::TearDown();
    }
    std::string Eval(const std::string& expression) { return m_oScripts.Eval(expression); }
    // The entity as the Lua global name, taken from the Entity table by its handle.
    void Publish(const char* name, ceEntity* entity)
    {
        const std::string handle = std::to_string(m_pEntities->GetEntityHandle(entity));
        ASSERT_EQ("", m_oScripts.Do(std::string(name) + " = Entity:GetEntityByID(" + handle + ")"));
        // Reads the global back as a raw pointer, so a wrong handle fails here and not later as a
        // puzzling neutral result.
        ASSERT_EQ(entity, m_oScripts.Pointer(name));
    }
    void Check(const SkiApiCase* rows, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const std::string got = Eval(rows[i].expression);
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the expected text begins with "error:". Such rows compare just that prefix,
            // because the rest of the message varies; the other rows must match in full.
            if (std::string(rows[i].expected).rfind("error:", 0) == 0)
                EXPECT_EQ(0u, got.rfind(rows[i].expected, 0)) << rows[i].expression << " -> " << got;
            else
                EXPECT_EQ(rows[i].expected, got) << rows[i].expression;
        }
    }
    // A line of three sections Green/Black, Red/Blue, Black/Green.
    ceEntity* NewSectionedLine(bool reversed)
    {
        ceEntity* entity = NewLine();
        pesCoSkiLine* line = LineOf(entity);
        const pesESkiLevel levels[3][2] = {{pesESkiLevel_Green, pesESkiLevel_Black},
                                           {pesESkiLevel_Red, pesESkiLevel_Blue},
                                           {pesESkiLevel_Black, pesESkiLevel_Green}};
        for (const auto& level : levels)
        {
            pesSkiSection section;
            // The owner is set before push_back, since the list receives a copy of the section.
            section.m_pOwner = line;
            section.m_eSkiLevel = level[0];
            section.m_eRevertSkiLevel = level[1];
            line->GetSkiSections().push_back(section);
        }
        // The line's own levels differ from those of its sections: Blue forward and Red in
        // reverse, read by the scripts as 1 and 2. The flag picks which of the pair is reported.
        line->SetLevels(pesESkiLevel_Blue, pesESkiLevel_Red, reversed);
        return entity;
    }

    std::unique_ptr<aenEntityManager> m_pEntities;
    sbSimLinks::EntityHandleFn m_pfnSavedHandle = nullptr;
    ascScriptTablesHarness m_oScripts;
    std::unique_ptr<pesGemSkiAPI> m_pApi;
    std::unique_ptr<pesSkiScriptManager> m_pLines;
};

TEST_F(SkiScriptAPI, TablesAreRegisteredWithTheirDocumentedFunctions)
{
    EXPECT_EQ(m_pApi.get(), pesGemSkiAPI::s_GetInstance());
    EXPECT_EQ("table table table", Eval("type(GemSkiAPI) .. ' ' .. type(SkiLine) .. ' ' .. type(SkiLineSection)"));
    // The section table exists but has no such function, so the look-up gives nil and no error.
    EXPECT_EQ("nil", Eval("SkiLineSection.GetLevel"));
    // A second registration documents nothing twice.
    ASSERT_TRUE(m_pApi->Register());
    ASSERT_TRUE(m_pLines->Register());
    csScriptDoc* doc = csScriptManager::s_FindInstance()->GetScriptDoc();
    ASSERT_NE(nullptr, doc);
    const struct
    {
        const char* table;
        size_t functions;
    } tables[] = {{"GemSkiAPI", 6}, {"SkiLine", 5}};
    for (const auto& row : tables)
    {
        const s32 index = doc->FindTable(row.table);
        // The index is used to address the table list below, so a negative result has to end the
        // test here.
        ASSERT_GE(index, 0) << row.table;
        EXPECT_EQ(row.functions, doc->GetTables()[index]->GetFunctions().size()) << row.table;
        for (const csScriptDocFunction* function : doc->GetTables()[index]->GetFunctions())
            EXPECT_STREQ("", function->GetText().c_str()) << function->GetName().c_str();
    }

    // Unregistered: GemSkiAPI goes and forgets the manager; SkiLine stays.
    ASSERT_TRUE(m_pApi->Unregister());
    ASSERT_TRUE(m_pLines->Unregister());
    EXPECT_EQ(nullptr, m_pApi->GetManager());
    EXPECT_EQ("nil table", Eval("type(GemSkiAPI) .. ' ' .. type(SkiLine)"));
    // The instance pointer survives Unregister and is cleared by the destructor, hence the
    // explicit reset before the check.
    m_pApi.reset();
    EXPECT_EQ(nullptr, pesGemSkiAPI::s_GetInstance());
}

TEST_F(SkiScriptAPI, SkiLineReadsLevelsAndSectionsInTheSkiedDirection)
{
    // The two lines have the same sections and differ only in direction, so any difference between
    // their rows comes from the reversed flag.
    Publish("line", NewSectionedLine(false));
    Publish("reversed", NewSectionedLine(true));
    Publish("hotel", NewBuilding());
    ASSERT_EQ("", m_oScripts.Do("none = Entity:GetEntityByID(0)"));
    // Levels read as Green 0, Blue 1, Red 2 and Black 3. Index 1.9 becomes 1, whose forward level
    // is Red, so 2 is expected. On the reversed line section 0 gives Black, 3, and section 2 gives
    // Green, 0. The neutral 4294967295 is -1 read as an unsigned 32-bit number. IsRevert answers
    // true for something that is no line, so a script cannot take true as proof of a line.
    const SkiApiCase rows[] = {
        {"SkiLine:GetLevel(line)", "1"},
        {"SkiLine:IsRevert(line)", "false"},
        {"SkiLine:GetSectionCount(line)", "3"},
        {"SkiLine:GetSectionLevel(line, 0)", "0"},
        {"SkiLine:GetSectionLevel(line, 2)", "3"},
        // Truncated toward zero; negative and too large indices are out of range.
        {"SkiLine:GetSectionLevel(line, 1.9)", "2"},
        {"SkiLine:GetSectionLevel(line, -1)", "4294967295"},
        {"SkiLine:GetSectionLevel(line, 3)", "4294967295"},
        {"SkiLine:GetSectionLevel(line, 1e300)", "4294967295"},
        {"SkiLine:IsSectionValid(line, 2)", "true"},
        {"SkiLine:IsSectionValid(line, 3)", "false"},
        {"SkiLine:IsSectionValid(line, -1)", "false"},
        // Reversed: the reverse levels.
        {"SkiLine:GetLevel(reversed)", "2"},
        {"SkiLine:IsRevert(reversed)", "true"},
        {"SkiLine:GetSectionLevel(reversed, 0)", "3"},
        {"SkiLine:GetSectionLevel(reversed, 2)", "0"},
        // Not a ski line, or no entity: the neutral results.
        {"SkiLine:GetLevel(hotel)", "4294967295"},
        {"SkiLine:IsRevert(hotel)", "true"},
        {"SkiLine:GetSectionCount(hotel)", "4294967295"},
        {"SkiLine:GetSectionLevel(hotel, 0)", "4294967295"},
        {"SkiLine:IsSectionValid(hotel, 0)", "false"},
        {"SkiLine:GetLevel(none)", "4294967295"},
        {"SkiLine:IsRevert(none)", "true"},
        // Argument types: the dot form leaves position 2 empty.
        {"SkiLine.GetLevel(line)", "error:"},
        {"SkiLine:GetLevel()", "error:"},
        {"SkiLine:GetLevel(5)", "error:"},
        {"SkiLine:GetSectionLevel(line, '1')", "error:"},
        {"SkiLine:IsSectionValid(line)", "error:"},
    };
    Check(rows, std::size(rows));
    // Check looks only at the "error:" prefix, so three of the refused calls are evaluated again
    // to show that the complaint is about an argument and not some other script error.
    for (const char* expression : {"SkiLine.GetLevel(line)", "SkiLine:GetLevel(5)", "SkiLine:IsSectionValid(line)"})
        EXPECT_NE(std::string::npos, Eval(expression).find("bad argument")) << expression;
}

TEST_F(SkiScriptAPI, CountersMoveByTruncatedAmountsAndReadUnsigned)
{
    Publish("line", NewLine());
    Publish("hotel", NewBuilding());
    // The rows build on each other. Snow goes 0 + 2 = 2, then 2 - 2 = 0, then 0 - 1 = -1, which
    // reads as 4294967295. The amount -1e12 does not fit 32 bits, and the result equals -1 -
    // (-2147483648) = 2147483647. Not-a-number then adds nothing. Staff goes 3 - 5 = -2, read as
    // 4294967294. Reordering the rows changes the expected values.
    const SkiApiCase rows[] = {
        // A counter never used reads 0, and exists from then on.
        {"GemSkiAPI:GetCounterValue('Never')", "0"},
        {"GemSkiAPI:GetHotelRoomsMax()", "0"},
        {"GemSkiAPI:LineIncCounter(line, 'Snow', 2.9)", "2"},
        {"GemSkiAPI:LineIncCounter(line, 'Snow', -2.9)", "0"},
        {"GemSkiAPI:LineDecCounter(line, 'Snow', 1)", "4294967295"},
        {"GemSkiAPI:LineDecCounter(line, 'Snow', -1e12)", "2147483647"},
        {"GemSkiAPI:LineIncCounter(line, 'Snow', 0/0)", "2147483647"},
        {"GemSkiAPI:BuildingIncCounter(hotel, 'Staff', 3)", "3"},
        {"GemSkiAPI:BuildingDecCounter(hotel, 'Staff', 5.5)", "4294967294"},
        // The wrong component, or none: 0 and nothing changed.
        {"GemSkiAPI:LineIncCounter(hotel, 'Snow', 1)", "0"},
        {"GemSkiAPI:BuildingIncCounter(line, 'Staff', 1)", "0"},
        {"GemSkiAPI:BuildingIncCounter(Entity:GetEntityByID(0), 'Staff', 1)", "0"},
        // Strings must be strings, amounts numbers, entities light userdata.
        {"GemSkiAPI:GetCounterValue(5)", "error:"},
        {"GemSkiAPI:LineIncCounter(line, 5, 1)", "error:"},
        {"GemSkiAPI:LineIncCounter(line, 'Snow', '1')", "error:"},
        {"GemSkiAPI:BuildingIncCounter('hotel', 'Staff', 1)", "error:"},
        {"GemSkiAPI.GetCounterValue('Never')", "error:"},
    };
    Check(rows, std::size(rows));
    // Merely reading the counter created its entry in the domain manager's map.
    EXPECT_EQ(1u, m_pManager->GetCounters().count(oxFixedString("Never")));
    EXPECT_EQ(2147483647,
              LineOf(static_cast<ceEntity*>(m_oScripts.Pointer("line")))->GetCounter(oxFixedString("Snow")));
    // The component keeps the signed value; only the script result is unsigned, so -2 here is the
    // 4294967294 seen above.
    EXPECT_EQ(-2, BuildingOf(static_cast<ceEntity*>(m_oScripts.Pointer("hotel")))->GetCounter("Staff"));
    // The refused line call on the hotel must not leave an empty Snow entry behind.
    EXPECT_TRUE(BuildingOf(static_cast<ceEntity*>(m_oScripts.Pointer("hotel")))->GetCounters().count("Snow") == 0);

    m_pManager->IncCounter("Lifts", -3);
    EXPECT_EQ("4294967293", Eval("GemSkiAPI:GetCounterValue('Lifts')"));
    // Without a domain manager the domain functions answer 0.
    m_pApi->SetManager(nullptr);
    // The Lifts counter still holds -3 in the domain manager, so the 0 comes from the missing link
    // to it and not from an empty counter.
    EXPECT_EQ("0", Eval("GemSkiAPI:GetCounterValue('Lifts')"));
    EXPECT_EQ("0", Eval("GemSkiAPI:GetHotelRoomsMax()"));
}

TEST_F(SkiScriptAPI, AFreedEntitysPointerGivesTheNeutralResult)
{
    ceEntity* piste = NewSectionedLine(false);
    ceEntity* hotel = NewBuilding();
    Publish("line", piste);
    Publish("hotel", hotel);
    // Shows that the pointer works while the entity lives, so the 0 expected for the same call
    // below can only come from the release.
    EXPECT_EQ("1", Eval("GemSkiAPI:LineIncCounter(line, 'Snow', 1)"));
    Unlisted(BuildingOf(hotel));
    // The Lua globals keep their old pointer values after the release, so the rows below pass
    // addresses of entities that are gone. The functions must recognise this without reading
    // through the pointer.
    m_pEntities->ReleaseEntity(piste);
    m_pEntities->ReleaseEntity(hotel);
    const SkiApiCase rows[] = {
        {"SkiLine:GetLevel(line)", "4294967295"},           {"SkiLine:IsRevert(line)", "true"},
        {"SkiLine:GetSectionCount(line)", "4294967295"},    {"SkiLine:IsSectionValid(line, 0)", "false"},
        {"GemSkiAPI:LineIncCounter(line, 'Snow', 1)", "0"}, {"GemSkiAPI:BuildingIncCounter(hotel, 'Staff', 1)", "0"},
    };
    Check(rows, std::size(rows));
    // A forged address is no entity either.
    ASSERT_EQ("", m_oScripts.Do("forged = Entity:GetEntityByID(999)"));
    EXPECT_EQ("4294967295", Eval("SkiLine:GetLevel(forged)"));
}
