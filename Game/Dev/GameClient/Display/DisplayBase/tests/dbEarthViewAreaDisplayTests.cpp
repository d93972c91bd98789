// The earth-view area display: the display object each kind of area gets, the recorded
// component, the planet name's confinement, the region map's life and the region picked under
// a ray.
#include <unistd.h>

#include <boost/weak_ptr.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ceEntityManager.h"
#include "dbCoEarthViewAreaDisplay.h"
#include "dbDisplayLinks.h"
#include "dbPsDisplay.h"
#include "doModelObject.h"
#include "ggPlanet.h"
#include "doObjectManager.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "mgCamera.h"
#include "mgEngineTestFixture.h"
#include "oxFileSystem.h"
#include "spArea.h"
#include "spAreaManager.h"
#include "spCoArea.h"
#include "spPsArea.h"

namespace
{
const char k_CityModel[] = "Data/Gfx/Placeholder/b_aahop_t2.sgbin";
constexpr u32 k_MapWidth = 64;
constexpr u32 k_MapHeight = 32;

// The planet icon manager's side of the links, as the tests set it.
struct PlanetSide
{
    static inline std::string s_Name;
    static inline bool s_bChanged = false;
    static const char* Name() { return s_Name.c_str(); }
    static bool TakeChanged()
    {
        const bool changed = s_bChanged;
        s_bChanged = false;
        return changed;
    }
};

// A 32-bit uncompressed picture, top row first: green is the column plus one on the northern
// half and 0 on the southern half; red is the row, so two maps of one size differ by a tint.
void WriteRegionMap(const std::filesystem::path& file, u8 tint)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    const u8 header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, (u8)k_MapWidth, 0, (u8)k_MapHeight, 0, 32, 0x28};
    out.write(reinterpret_cast<const char*>(header), sizeof(header));
    for (u32 y = 0; y < k_MapHeight; ++y)
        for (u32 x = 0; x < k_MapWidth; ++x)
        {
            const u8 green = y < k_MapHeight / 2 ? (u8)(x + 1) : 0;
            const u8 bgra[4] = {tint, green, (u8)y, 255};
            out.write(reinterpret_cast<const char*>(bgra), 4);
        }
}

class EarthViewArea : public mgEngineTest
{
protected:
    EarthViewArea() : mgEngineTest(u"EarthViewArea") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        tfEnsureStringTable();
        m_Home = std::filesystem::current_path();
        m_Dir = std::filesystem::temp_directory_path() / ("tf_earthview_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories((m_Dir / k_CityModel).parent_path());
        std::filesystem::copy_file(m_Home / k_CityModel, m_Dir / k_CityModel);
        WriteRegionMap(m_Dir / "Data/Planet/Terra/Terra.tga", 0);
        WriteRegionMap(m_Dir / "Data/Planet/Mars/Mars.tga", 9);
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oDisplaySections, "DISPLAY", "Display", 1);
        ceTestWorld::InitSections(m_oAreaSections, "EARTHVIEWAREA", "EarthViewArea", spPsArea::E_SECTION_TYPE);
        m_pWorld->AddPool<spCoArea>("SPCOAREA", spCoArea::E_COMPONENT_TYPE, 1);
        m_pWorld->AddPool<dbCoEarthViewAreaDisplay>("DBCOEARTHVIEWAREA", dbCoEarthViewAreaDisplay::E_COMPONENT_TYPE, 1);
        m_pPattern = m_pWorld->AddPattern("EARTHVIEWAREA", {"SPCOAREA", "DBCOEARTHVIEWAREA"}, {}, 1);
        m_pEntities = std::make_unique<ceEntityManager>();
        for (cePrototypeSectionPool* pool : std::initializer_list<cePrototypeSectionPool*>{
                 m_pWorld->GetEntitySectionPool(), &m_oDisplaySections, &m_oAreaSections})
            m_pEntities->AddPrototypeSectionPool(pool);
        m_pEntities->AddEntityPattern(m_pPattern);
        m_pAreas = std::make_unique<spAreaManager>();
        ASSERT_TRUE(m_pAreas->Init());
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Scenes.Ignite(cmIgniteContext()));
        m_pObjects = std::make_unique<doObjectManager>();
        ASSERT_TRUE(m_pObjects->Init());
        PlanetSide::s_Name = "Terra";
        PlanetSide::s_bChanged = false;
        dbDisplayLinks::s_Get().m_pfnEnteredPlanet = &PlanetSide::Name;
        dbDisplayLinks::s_Get().m_pfnTakePlanetChanged = &PlanetSide::TakeChanged;
        m_Log.Clear();
    }
    void TearDown() override
    {
        dbDisplayLinks::s_Get().m_pfnEnteredPlanet = nullptr;
        dbDisplayLinks::s_Get().m_pfnTakePlanetChanged = nullptr;
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pEntities->Stop();
        m_pEntities.reset();
        m_pWorld.reset();
        m_oDisplaySections.Exit();
        m_oAreaSections.Exit();
        m_pAreas->Exit();
        m_pAreas.reset();
        m_pObjects->Exit();
        m_pObjects.reset();
        m_Scenes.Stop();
        m_Scenes.Exit();
        EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        oxFileSystem::DestroyOwnedInstance();
        std::filesystem::remove_all(m_Dir);
        mgEngineTest::TearDown();
    }
    // An area entity of that class, not yet enabled.
    ceEntity* Make(spEAreaClassID kind, const char* model = "")
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern);
        auto* area = new spPsArea();
        area->SetAreaClass(kind);
        prototype->AddSection(area);
        auto* display = new dbPsDisplay();
        display->m_sModel = model;
        display->m_sPlaceholder = model;
        prototype->AddSection(display);
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        return entity;
    }
    static dbCoEarthViewAreaDisplay* Display(ceEntity* entity)
    {
        return static_cast<dbCoEarthViewAreaDisplay*>(entity->GetComponent(dbCoEarthViewAreaDisplay::E_COMPONENT_TYPE));
    }
    static spArea* Area(ceEntity* entity)
    {
        return static_cast<spCoArea*>(entity->GetComponent(spCoArea::E_COMPONENT_TYPE))->GetArea();
    }
    static u32 Held(bool planets)
    {
        const doObjectCollection* collection =
            planets ? static_cast<doObjectCollection*>(doTObjectCollection<doPlanet>::s_GetInstance(true))
                    : static_cast<doObjectCollection*>(doTObjectCollection<doCity>::s_GetInstance(true));
        return collection ? collection->GetObjectCount() : 0;
    }
    // A ray from far out along x at that height, towards the planet.
    static mgRay Towards(f32 z) { return mgRay{P3f(5.f, 0.f, z), P3f(-1.f, 0.f, 0.f)}; }

    std::filesystem::path m_Home, m_Dir;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<dbPsDisplay> m_oDisplaySections;
    ceTypedPrototypeSectionPool<spPsArea> m_oAreaSections;
    ceEntityPattern* m_pPattern = nullptr;
    std::unique_ptr<ceEntityManager> m_pEntities;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::unique_ptr<spAreaManager> m_pAreas;
    dsSceneManager m_Scenes;
    std::unique_ptr<doObjectManager> m_pObjects;
};
} // namespace

TEST(EarthViewRegionMap, PointsOnTheSphereFallOnTheirColumnAndRowAfterTheWrap)
{
    const f32 tiny = 1e-6f;
    struct Row
    {
        const char* m_pWhere;
        P3f m_Point;
        u32 m_uColumn;
        u32 m_uRow;
    };
    const Row rows[] = {
        // atan2 just below pi: longitude just below 2 pi, column W - 1 + W / 4 wrapped.
        {"longitude just below 2 pi", P3f(-1.f, tiny, 0.f), k_MapWidth / 4 - 1, k_MapHeight / 2},
        {"longitude just above 0", P3f(-1.f, -tiny, 0.f), k_MapWidth / 4, k_MapHeight / 2},
        {"longitude pi", P3f(1.f, 0.f, 0.f), 3 * k_MapWidth / 4, k_MapHeight / 2},
        {"north pole", P3f(0.f, 0.f, 1.f), 3 * k_MapWidth / 4, 0},
        // Colatitude pi is row H, wrapped to the top.
        {"south pole", P3f(0.f, 0.f, -1.f), 3 * k_MapWidth / 4, 0},
        {"a rounding step past the pole", P3f(0.f, 0.f, 1.0000001f), 3 * k_MapWidth / 4, 0},
    };
    for (const Row& row : rows)
    {
        u32 column = 99, line = 99;
        ASSERT_TRUE(dbCoEarthViewAreaDisplay::s_MapPixel(row.m_Point, k_MapWidth, k_MapHeight, column, line))
            << row.m_pWhere;
        EXPECT_EQ(row.m_uColumn, column) << row.m_pWhere;
        EXPECT_EQ(row.m_uRow, line) << row.m_pWhere;
    }
    u32 column = 0, line = 0;
    EXPECT_FALSE(dbCoEarthViewAreaDisplay::s_MapPixel(P3f(1.f, 0.f, 0.f), 0, k_MapHeight, column, line));
    EXPECT_FALSE(dbCoEarthViewAreaDisplay::s_MapPixel(P3f(1.f, 0.f, 0.f), k_MapWidth, 0, column, line));
}

TEST(EarthViewPlanetName, OnlyOnePlainNameIsAPlanetName)
{
    const struct
    {
        const char* m_pName;
        bool m_bPlain;
    } rows[] = {
        {"Terra", true}, {"new_world-2", true}, {"", false},    {"..", false},     {"../Terra", false}, {"a/b", false},
        {"a\\b", false}, {"C:x", false},        {"a.b", false}, {"/Terra", false}, {"Te rra", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.m_bPlain, dbCoEarthViewAreaDisplay::s_IsPlainPlanetName(row.m_pName)) << row.m_pName;
    EXPECT_FALSE(dbCoEarthViewAreaDisplay::s_IsPlainPlanetName(nullptr));
}

TEST_F(EarthViewArea, EachKindOfAreaGetsItsDisplayObjectAndHandsItBack)
{
    // The planet: its object, owned by the component, and the entered planet asked of the
    // graphics root (none here).
    // A planet whose model does not load has no display object: the planet here shows the city's.
    ceEntity* planet = Make(spEAreaClassID_PLANET, k_CityModel);
    planet->Enable();
    dbCoEarthViewAreaDisplay* planetDisplay = Display(planet);
    ASSERT_NE(nullptr, dynamic_cast<doPlanet*>(planetDisplay->GetDisplayObject()));
    EXPECT_EQ(spEAreaClassID_PLANET, planetDisplay->GetAreaType());
    const sgNodePtr planetNode = planetDisplay->GetDisplayObject()->GetNodePtr();
    ASSERT_NE(nullptr, planetNode);
    // With an engine the placeholder box loads as one mesh with one shader: the planet node.
    ASSERT_EQ((u32)ggEClassID_PLANET, planetNode->GetClassID());
    EXPECT_TRUE(static_cast<ggPlanet*>(planetNode.Get())->GetModelMesh());
    const auto* record = static_cast<const dsNodeUserData*>(planetNode->GetUserData());
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(planetDisplay, record->GetOwner());
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Can't open <Terra>"));
    EXPECT_EQ(1u, Held(true));

    // A city: its object at the city's transform.
    ceEntity* city = Make(spEAreaClassID_CITY, k_CityModel);
    mmTransform where;
    where.m_Position = P3f(0.f, 0.f, 1.f);
    static_cast<spAreaCity*>(Area(city))->SetTransform(where);
    city->Enable();
    doObject* cityObject = Display(city)->GetDisplayObject();
    ASSERT_NE(nullptr, dynamic_cast<doCity*>(cityObject));
    ASSERT_NE(nullptr, cityObject->GetNodePtr());
    EXPECT_EQ(P3f(0.f, 0.f, 1.f), cityObject->GetNodePtr()->GetLocalTransform().m_Position);
    EXPECT_EQ(1u, Held(false));

    // Regions and continents get none, and their end hands back nothing.
    for (spEAreaClassID kind : {spEAreaClassID_REGION, spEAreaClassID_CONTINENT})
    {
        ceEntity* area = Make(kind, k_CityModel);
        area->Enable();
        EXPECT_EQ(nullptr, Display(area)->GetDisplayObject()) << (s32)kind;
        EXPECT_EQ(kind, Display(area)->GetAreaType());
        EXPECT_TRUE(Display(area)->OnDestroy());
        EXPECT_EQ(1u, Held(true));
        EXPECT_EQ(1u, Held(false));
    }

    // Enabling again, or building again, leaves one object each.
    planetDisplay->OnEnable(true);
    planetDisplay->Build();
    Display(city)->OnEnable(true);
    EXPECT_EQ(1u, Held(true));
    EXPECT_EQ(1u, Held(false));

    EXPECT_TRUE(planetDisplay->OnDestroy());
    EXPECT_TRUE(Display(city)->OnDestroy());
    EXPECT_EQ(nullptr, planetDisplay->GetDisplayObject());
    EXPECT_EQ(0u, Held(true));
    EXPECT_EQ(0u, Held(false));
    // (The city model's shaders are not in the test folder: the engine's reports of them are
    // not the display's.)
    EXPECT_EQ(0u, m_Log.CountFrom(oxLogType_ASSERT, "DISPLAYBASE"));
    EXPECT_EQ(0u, m_Log.CountFrom(oxLogType_ASSERT, "DISPLAY"));
}

TEST_F(EarthViewArea, TheLastMadeComponentIsRecordedUntilAnyIsDestroyed)
{
    EXPECT_TRUE(dbCoEarthViewAreaDisplay::HasNoInstance());
    EXPECT_EQ(nullptr, dbCoEarthViewAreaDisplay::s_GetInstance());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "NULL pointer!", "ms_pInstance"));

    ceEntity* first = Make(spEAreaClassID_REGION);
    ceEntity* second = Make(spEAreaClassID_REGION);
    EXPECT_EQ(Display(second), dbCoEarthViewAreaDisplay::s_GetInstance());
    // Destroying the first clears the record though the second lives.
    first->Disable();
    first->Destroy();
    EXPECT_TRUE(dbCoEarthViewAreaDisplay::HasNoInstance());
    EXPECT_TRUE(second->IsValid());

    // No change of planet: the next component loads no map. A change is taken by the next
    // component made, which loads the entered planet's map; the one after finds no change.
    ceEntity* unchanged = Make(spEAreaClassID_REGION);
    EXPECT_EQ(nullptr, Display(unchanged)->GetRegionMap());
    PlanetSide::s_bChanged = true;
    ceEntity* changed = Make(spEAreaClassID_REGION);
    EXPECT_FALSE(PlanetSide::s_bChanged);
    ASSERT_NE(nullptr, Display(changed)->GetRegionMap());
    EXPECT_TRUE(Display(changed)->GetRegionMap()->IsUpdating());
    ceEntity* later = Make(spEAreaClassID_REGION);
    EXPECT_EQ(nullptr, Display(later)->GetRegionMap());
    EXPECT_EQ(Display(later), dbCoEarthViewAreaDisplay::s_GetInstance());
}

TEST_F(EarthViewArea, ThePlanetsMapReplacesTheLastAndABadNameIsRefused)
{
    dbCoEarthViewAreaDisplay* display = Display(Make(spEAreaClassID_REGION));
    ASSERT_TRUE(display->LoadRegionMap("Terra"));
    boost::weak_ptr<WrapperDx11::Surface> first = display->GetRegionMap();
    EXPECT_EQ(k_MapWidth, display->GetRegionMap()->GetWidth());
    EXPECT_EQ(k_MapHeight, display->GetRegionMap()->GetHeight());
    ASSERT_TRUE(display->LoadRegionMap("Mars"));
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(display->GetRegionMap()->IsUpdating());

    // Refused names leave the map as it is and are reported; no name does nothing.
    const char* const refused[] = {"../Terra", "Terra/../Terra", "C:Terra", "Ter.ra", "/Terra"};
    for (const char* name : refused)
    {
        m_Log.Clear();
        const WrapperDx11::SurfacePtr before = display->GetRegionMap();
        EXPECT_TRUE(display->LoadRegionMap(name)) << name;
        EXPECT_EQ(before, display->GetRegionMap()) << name;
        EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "is refused")) << name;
    }
    m_Log.Clear();
    display->LoadRegionMap(nullptr);
    display->LoadRegionMap("");
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR));

    // A planet without a map drops the other planet's map: its regions are not this one's.
    EXPECT_FALSE(display->LoadRegionMap("Venus"));
    EXPECT_EQ(nullptr, display->GetRegionMap());
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "Data/Planet/Venus/Venus.tga"));
    EXPECT_EQ(0, display->PickRegion(Towards(0.5f)));
}

TEST_F(EarthViewArea, TheRegionUnderARayIsTheGreenOfItsMapPixel)
{
    dbCoEarthViewAreaDisplay* display = Display(Make(spEAreaClassID_REGION));
    // Before any map.
    EXPECT_EQ(0, display->PickRegion(Towards(0.5f)));
    ASSERT_TRUE(display->LoadRegionMap("Terra"));
    // The northern half's hit at longitude pi: column 3W/4, so its green is 3W/4 + 1.
    EXPECT_EQ((s32)(3 * k_MapWidth / 4 + 1), display->PickRegion(Towards(0.5f)));
    const struct
    {
        const char* m_pWhat;
        mgRay m_Ray;
    } zeros[] = {
        {"southern half, green 0", Towards(-0.5f)},
        {"a miss", mgRay{P3f(5.f, 0.f, 0.f), P3f(0.f, 1.f, 0.f)}},
        {"the planet behind the ray", mgRay{P3f(5.f, 0.f, 0.5f), P3f(1.f, 0.f, 0.f)}},
        {"no direction", mgRay{P3f(5.f, 0.f, 0.5f), P3f(0.f, 0.f, 0.f)}},
    };
    for (const auto& row : zeros)
        EXPECT_EQ(0, display->PickRegion(row.m_Ray)) << row.m_pWhat;
    // A ray whose direction is not of unit length meets the same point.
    EXPECT_EQ((s32)(3 * k_MapWidth / 4 + 1), display->PickRegion(mgRay{P3f(5.f, 0.f, 0.5f), P3f(-4.f, 0.f, 0.f)}));
    // Without the cursor manager there is no ray to pick with.
    EXPECT_EQ(0, display->PickRegion());
    // The end unlocks the map.
    const WrapperDx11::SurfacePtr map = display->GetRegionMap();
    EXPECT_TRUE(display->OnDestroy());
    EXPECT_FALSE(map->IsUpdating());
    EXPECT_EQ(0, display->PickRegion(Towards(0.5f)));
}
