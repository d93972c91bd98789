/*
 * Feeds short culture XML texts through ReadConfig and checks the scuConfigCulture that comes out:
 * vehicle tables, start vehicles, requirement points and plain properties. Most of these checks
 * walk a list of cases and clear the recording log before each read, so the reports counted belong
 * to one case alone. The last two tests turn to scuCoCulture, whose component pool, and in one of
 * them also the section pool, has to be initialised before a component is made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ceComponentPool.h"
#include "ceTypedComponentPool.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "oxString.h"
#include "ceEntityPrototype.h"
#include "scuCoCulture.h"
#include "scuPsCulture.h"
#include "scuCultureTestWorld.h"

namespace
{
class CultureConfig : public scuCultureTestWorld
{};

// Each pair holds CitizenMax first and Val second, so CitizenMax 100 with Val 0.5 is expected as
// {100, 0.5}.
typedef std::vector<std::pair<f32, f32>> scuPoints;
// Copies the engine vector into a std::vector, so that EXPECT_EQ can compare it with the lists in
// the cases.
std::vector<f32> scuTableOf(const oxVector<f32>& table) { return std::vector<f32>(table.begin(), table.end()); }
} // namespace

TEST_F(CultureConfig, VehicleTablesFillEveryVehicleType)
{
    struct Case
    {
        const char* m_pTitle;
        std::string m_sElements;
        std::vector<f32> m_vSensitivity;
        std::vector<f32> m_vPenalty;
        std::vector<f32> m_vMaxTime;
        size_t m_uUnknown; // "Unknown vehicle" reports
    };
    // The defaults of the eight vehicle types: sensitivity 1, penalty 0, search time 3600. A type
    // that the XML does not name has to keep them.
    const std::vector<f32> ones(8, 1.0f), zeros(8, 0.0f), hours(8, 3600.0f);
    // The position in an expected list is the vehicle type id. Car 1.5 lands at 2 and Metro at 4,
    // Bus at 3 and Truck at 7, pedestrian at 0 and Taxi at 6. Taxi is listed twice and ends at 90,
    // while the Tram entry "soon" leaves 3600 in place without counting as an unknown vehicle.
    const Case cases[] = {
        {"none", "", ones, zeros, hours, 0},
        {"two sensitivities",
         "<VehicleSensitivity><Car>1.5</Car><Metro> 0.25</Metro></VehicleSensitivity>",
         {1.0f, 1.0f, 1.5f, 1.0f, 0.25f, 1.0f, 1.0f, 1.0f},
         zeros,
         hours,
         0},
        {"unknown penalty skipped",
         "<VehicleTimePenalty><Bus>30</Bus><Hovercraft>9</Hovercraft><Truck>12.5</Truck></VehicleTimePenalty>",
         ones,
         {0.0f, 0.0f, 0.0f, 30.0f, 0.0f, 0.0f, 0.0f, 12.5f},
         hours,
         1},
        {"listed twice, later wins; no number keeps the default",
         "<MaxTimeSearchByVehicle><Taxi>60</Taxi><Taxi>90</Taxi><Tram>soon</Tram><pedestrian>1800</pedestrian>"
         "</MaxTimeSearchByVehicle>",
         ones,
         zeros,
         {1800.0f, 3600.0f, 3600.0f, 3600.0f, 3600.0f, 3600.0f, 90.0f, 3600.0f},
         0},
        {"property-path elements have no lasting effect",
         "<SensitivityByVehicle>2:;5;5;</SensitivityByVehicle><TimePenaltyByVehicle>1:;4;</TimePenaltyByVehicle>", ones,
         zeros, hours, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pTitle);
        m_oLog.Clear();
        const scuConfigCulture config = ReadConfig(CultureText(0, 1, c.m_sElements));
        EXPECT_EQ(c.m_vSensitivity, scuTableOf(config.m_vSensitivityByVehicle));
        EXPECT_EQ(c.m_vPenalty, scuTableOf(config.m_vTimePenaltyByVehicle));
        EXPECT_EQ(c.m_vMaxTime, scuTableOf(config.m_vMaxTimeSearchByVehicle));
        // rfind from position 0 matches only at the start of the text, so this counts reports by
        // their prefix whatever name follows. The penalty case has one, for Hovercraft; Bus and
        // Truck beside it are still stored.
        EXPECT_EQ(c.m_uUnknown, m_oLog.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sModule == "SimTrack" &&
                   r.m_sText.rfind("Unknown vehicle <", 0) == 0;
        }));
        // An unknown vehicle or a text that is no number may not raise a build error in any of the
        // cases.
        EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
    }
}

TEST_F(CultureConfig, AllowedStartVehiclesInFileOrder)
{
    struct Case
    {
        std::string m_sElements;
        std::vector<u32> m_vIds;
    };
    // Ids follow the file, not their own order: Metro, Zeppelin, Bicycle gives {4, 1}. The unknown
    // name leaves no gap, text inside an element is ignored, and Car listed twice stays twice as
    // {2, 2}.
    const Case cases[] = {
        {"", {}},
        {"<AllowedStartVehicle><Metro/><Zeppelin/><Bicycle>ignored</Bicycle></AllowedStartVehicle>", {4, 1}},
        {"<AllowedStartVehicle><Car/><Car/></AllowedStartVehicle>", {2, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sElements);
        m_oLog.Clear();
        const scuConfigCulture config = ReadConfig(CultureText(0, 1, c.m_sElements));
        // Derived from the input, so the cases without Zeppelin also prove that a known vehicle is
        // not reported.
        const bool unknown = c.m_sElements.find("Zeppelin") != std::string::npos;
        EXPECT_EQ(unknown ? 1u : 0u, m_oLog.Count(oxLogType_ERROR, "Unknown vehicle <Zeppelin>, check Tags.cfg"));
        EXPECT_EQ(c.m_vIds,
                  std::vector<u32>(config.m_vAllowedStartVehicle.begin(), config.m_vAllowedStartVehicle.end()));
    }
}

TEST_F(CultureConfig, RequirementPoints)
{
    struct Case
    {
        const char* m_pTitle;
        std::string m_sRequirement;
        scuPoints m_vPoints;
        size_t m_uErrors;
    };
    // A point needs both attributes as numbers. One that fails is dropped with a single error and
    // its neighbours stay: in the last case CitizenMax 3 has no Val and is lost, while CitizenMax
    // 4 with Val " 1" is kept as {4, 1}. An element whose own name differs in case is passed over
    // with no error at all.
    const Case cases[] = {
        {"two points in file order",
         "<CityCultureSatisfaction CitizenMax=\"100\" Val=\"0.5\"/><CityCultureSatisfaction CitizenMax=\"1000\" "
         "Val=\"0.8\"/>",
         {{100.0f, 0.5f}, {1000.0f, 0.8f}},
         0},
        {"another case is another element",
         "<citycultureSatisfaction CitizenMax=\"5\" Val=\"0.1\"/><CityCultureSatisfaction CitizenMax=\"7\" "
         "Val=\"0.2\"/>",
         {{7.0f, 0.2f}},
         0},
        {"attribute names count case", "<CityCultureSatisfaction citizenmax=\"5\" Val=\"0.1\"/>", {}, 1},
        {"a value without a number", "<CityCultureSatisfaction CitizenMax=\"many\" Val=\"0.1\"/>", {}, 1},
        {"a missing Val",
         "<CityCultureSatisfaction CitizenMax=\"3\"/><CityCultureSatisfaction CitizenMax=\"4\" "
         "Val=\" 1\"/>",
         {{4.0f, 1.0f}},
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pTitle);
        m_oLog.Clear();
        const scuConfigCulture config = ReadConfig(
            CultureText(0, 1, "<Immigration><Requirement>" + c.m_sRequirement + "</Requirement></Immigration>"));
        const scuPoints points(config.m_vRequirementPoints.begin(), config.m_vRequirementPoints.end());
        EXPECT_EQ(c.m_vPoints, points);
        EXPECT_EQ(c.m_uErrors, m_oLog.CountFrom(oxLogType_ERROR, "SimCulture"));
        // A dropped point has to be traceable, so an error must carry the file name test.xml; a
        // case without errors must not produce one.
        EXPECT_EQ(c.m_uErrors > 0, m_oLog.Contains(oxLogType_ERROR, "test.xml"));
    }
}

TEST_F(CultureConfig, PropertiesReadFromTheFileReadOnlyOnesToo)
{
    // The counts all differ (5, 3, 6, 2 and 12), so a value stored in the wrong field fails its
    // check. The Unknown element at the end must not disturb the others.
    const scuConfigCulture config = ReadConfig(
        "<Root><Index>5</Index><Name>N</Name><ShortName>S</ShortName><Tourist>1</Tourist><Richness>3</Richness>"
        "<StandardSalary>1250.5</StandardSalary><Satisfaction><PercentMinImmigrSatisfToBeHappy>0.4"
        "</PercentMinImmigrSatisfToBeHappy><UnhappyCountToQuit>6</UnhappyCountToQuit><HappyCountToResetUnhappy>2"
        "</HappyCountToResetUnhappy></Satisfaction><DebugColor>10,20,30,40</DebugColor><Immigration><NbByTurn>12"
        "</NbByTurn></Immigration><Unknown>9</Unknown></Root>");
    EXPECT_EQ(5u, config.m_uIndex);
    EXPECT_STREQ("N", config.m_Name.c_str());
    EXPECT_STREQ("S", config.m_ShortName.c_str());
    EXPECT_TRUE(config.m_bTourist);
    EXPECT_EQ(3u, config.m_uRichness);
    EXPECT_FLOAT_EQ(1250.5f, config.m_fStandardSalary);
    EXPECT_FLOAT_EQ(0.4f, config.m_fPercentMinImmigrSatisfToBeHappy);
    EXPECT_EQ(6u, config.m_uUnhappyCountToQuit);
    EXPECT_EQ(2u, config.m_uHappyCountToResetUnhappy);
    EXPECT_EQ(mgColor(10, 20, 30, 40).GetARGB(), config.m_DebugColor.GetARGB());
    EXPECT_EQ(12u, config.m_uImmigrationNbByTurn);
    // The class property set holds exactly the fifteen paths.
    scuConfigCulture copy = config;
    mpIterator iterator;
    copy.GetIterator(iterator);
    ASSERT_TRUE(iterator.IsValid());
    const char* leaves[] = {"Index",
                            "Name",
                            "ShortName",
                            "Tourist",
                            "Richness",
                            "StandardSalary",
                            "SensitivityByVehicle",
                            "TimePenaltyByVehicle",
                            "AllowedStartVehicle",
                            "MaxTimeSearchByVehicle",
                            "Satisfaction/PercentMinImmigrSatisfToBeHappy",
                            "Satisfaction/UnhappyCountToQuit",
                            "Satisfaction/HappyCountToResetUnhappy",
                            "DebugColor",
                            "Immigration/NbByTurn"};
    for (const char* path : leaves)
    {
        mpProperty* node = copy.GetProperty(path);
        // Two steps have to succeed: the path finds the property, then the property gives the
        // variable of this one object.
        EXPECT_TRUE(node && node->GetVariable(&copy)) << path;
    }
    // Both are read from the XML by other means than a property: the points come from
    // Immigration/Requirement, and VehicleSensitivity fills the table behind SensitivityByVehicle.
    EXPECT_EQ(nullptr, copy.GetProperty("RequirementPoints"));
    EXPECT_EQ(nullptr, copy.GetProperty("VehicleSensitivity"));
    // Asking for the iterator and the properties must leave the values as they were.
    EXPECT_EQ(5u, copy.m_uIndex);
}

TEST_F(CultureConfig, FindCultureIndexSkipsEmptySlots)
{
    scuConfigCulture a, b;
    a.m_Name = "Harbour";
    b.m_Name = "Uplands";
    // The null slot is stepped over but still counted, so Uplands answers 2 and not 1.
    const oxVector<scuConfigCulture*> list = {&a, nullptr, &b};
    EXPECT_EQ(0, scuConfigCulture::FindCultureIndex("HARBOUR", list));
    EXPECT_EQ(2, scuConfigCulture::FindCultureIndex("uplands", list));
    // ~0 selects the records of every type; a lookup that succeeds in another case of letters logs
    // nothing.
    EXPECT_EQ(0u, m_oLog.CountTypes(~0));
    EXPECT_EQ(-1, scuConfigCulture::FindCultureIndex("Coast", list));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "Unknown culture name = Coast"));
}

TEST_F(CultureConfig, ComponentCultureIsReadOnly)
{
    ceTypedComponentPool<scuCoCulture> pool;
    pool.SetName("SCUCOCULTURE");
    pool.SetTypeId(scuCoCulture::E_COMPONENT_TYPE);
    pool.Init();
    // Made after the pool's Init, because the component has to find that pool by itself, as the
    // next check shows.
    scuCoCulture component;
    EXPECT_EQ(&pool, component.GetPool());
    EXPECT_EQ(0u, component.GetCulture());
    mpProperty* node = component.GetProperty("Culture");
    ASSERT_NE(nullptr, node);
    mpBaseVariable* variable = node->GetVariable(&component);
    ASSERT_NE(nullptr, variable);
    oxString text;
    ASSERT_TRUE(variable->ToString(text));
    EXPECT_STREQ("0", text.c_str());
    // The write is ignored rather than stored: the culture is still 0 afterwards.
    variable->FromString(oxString("3"));
    EXPECT_EQ(0u, component.GetCulture());
    // Reading the property from XML lifts the read-only flag, and still changes nothing.
    oxXML document;
    ASSERT_TRUE(document.Parse("<Root><Culture>4</Culture></Root>"));
    mpIterator iterator;
    component.GetIterator(iterator);
    ASSERT_TRUE(iterator.IsValid());
    // A second way in, through the whole property set instead of one variable; the 4 must be
    // dropped just as the 3 was.
    iterator.SerializeXML(document.GetFirstChild(), 0);
    EXPECT_EQ(0u, component.GetCulture());
    pool.Exit();
}

TEST_F(CultureConfig, ComponentKeepsItsPrototypeSectionOrTheDefaultOne)
{
    ceTypedPrototypeSectionPool<scuPsCulture> sections;
    sections.SetName("CULTURE");
    sections.SetTypeId(scuPsCulture::E_SECTION_TYPE);
    sections.Init();
    ceTypedComponentPool<scuCoCulture> pool;
    pool.SetName("SCUCOCULTURE");
    pool.SetTypeId(scuCoCulture::E_COMPONENT_TYPE);
    pool.Init();
    {
        // The inner block ends the life of the prototypes and the component before the two pools
        // exit below.
        ceEntityPrototype with, without;
        auto* own = new scuPsCulture();
        // The section is handed to the prototype and not deleted here; the pointer is kept to
        // compare it with what the component answers.
        with.AddSection(own);
        scuCoCulture component;
        struct Case
        {
            ceEntityPrototype* m_pPrototype;
            cePrototypeSection* m_pSection;
        };
        // A prototype with its own section gives that one, a prototype without gives the pool's
        // default, and no prototype at all gives null.
        const Case cases[] = {{&with, own}, {&without, sections.GetDefaultSection()}, {nullptr, nullptr}};
        // One component goes through all the cases, so OnDestroy has to clear the section pointer,
        // or the next round would start with the previous one.
        for (const Case& c : cases)
        {
            EXPECT_TRUE(component.OnCreate(nullptr, c.m_pPrototype));
            EXPECT_EQ(c.m_pSection, component.GetSection());
            EXPECT_TRUE(component.OnDestroy());
            EXPECT_EQ(nullptr, component.GetSection());
            EXPECT_EQ(0u, component.GetCulture());
        }
    }
    pool.Exit();
    sections.Exit();
}
