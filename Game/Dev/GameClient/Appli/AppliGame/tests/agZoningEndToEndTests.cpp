// Zones laid by commands: on the city of the placement-by-command tests, with
// the zoning manager, the surface manager and the shipped zone, road and house
// classes, a zone is opened through OPENPLACEMENT and its corners are clicked
// with CursorPlacement commands. The click on the first corner commits it: the
// city gains the zone's valid preview roads as transport lines and exactly its
// valid preview houses where they stood, paid once from the city's account; a
// later click commits nothing again, and once the placement is closed no
// preview is left in the zoning manager's recyclers or factory. What the
// free-form and the box zone commit (each new line by its ends, each new
// house by its file and position) is a golden table; a zone's new lines form
// one network, and the free-form zone's lines carry every road of the view's
// table of the same zone (its outline and its four rings). Right clicks
// that cancel a zone leave the city as it was; a class that does not load
// opens nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <iterator>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "agPlacementCityFixture.h"
#include "TestSupport/tfGolden.h"
#include "amaWireLinks.h"
#include "dbDisplayLinks.h"
#include "dbPlacementSnapshot.h"
#include "sbCoEntityPosition.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSurfaceManager.h"
#include "v3CursorManager.h"
#include "v3CursorPlacement.h"
#include "vbViewMessenger.h"
#include "vplLandscapePlaneUpdate.h"
#include "vplLandscapeUpdate.h"
#include "vplPsPlacingZone.h"
#include "vplzCoBuildingMapZone.h"
#include "vplzCoRoadmapZone.h"
#include "vplzEntityRecycler.h"
#include "vplzPlacementSurface.h"
#include "vplzZoneTool.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"

namespace
{
constexpr const char* kRadialZone = "Buildings/Construction/Zone/RadialZone.class";
constexpr const char* kObbZone = "Buildings/Construction/Zone/ObbZone.class";
// The radial zone with the fixture's priced road, opened straight (the command opens shipped classes only).
constexpr const char* kPricedZone =
    "Game/Dev/GameClient/Appli/AppliGame/tests/data/placement/Data/Design/PricedRadialZone.class";

using agHouse = std::pair<std::string, P3f>;

// What the city holds: its transport lines, its houses (prototype file and position), its cash.
struct agZoningCity
{
    u32 lines = 0;
    std::vector<agHouse> houses;
    f64 cash = 0.0;
};

// The house file name (lower case) and where the entity stands.
agHouse HouseOf(ceEntity* entity)
{
    std::string name = entity->GetPrototype() ? entity->GetPrototype()->GetFilename().c_str() : "";
    for (char& c : name)
        c = (char)tolower((unsigned char)c);
    P3f at(0.f, 0.f, 0.f);
    if (auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
        position->CopyPosition(at);
    return {name.substr(name.rfind('/') + 1), at};
}

bool HouseLess(const agHouse& a, const agHouse& b)
{
    return std::tie(a.first, a.second.x, a.second.y, a.second.z) <
           std::tie(b.first, b.second.x, b.second.y, b.second.z);
}

// What a zone's preview would build: its valid roads and the valid buildings of its valid plots.
struct agZonePreview
{
    u32 roads = 0;
    std::vector<agHouse> houses;
};

class ZoningEndToEnd : public agPlacementCityTest
{
protected:
    void SetUp() override
    {
        agPlacementCityTest::SetUp();
        Boot();
    }
    void TearDown() override
    {
        ShutDown();
        agPlacementCityTest::TearDown();
    }
    // A fresh city with its zoning services and cursors.
    void Boot()
    {
        city = std::make_unique<agPlacementCity>(true);
        city->ruler.SetGridStep(10.f);
        city->commands = &MakeManager();
        // The shipped classes: the command's "data/design/..." from the source tree.
        city->entities.SetDataRoot((std::string(TF_SOURCE_DIR) + "/").c_str());
        ceTestWorld::InitSections(zones, "PLACINGZONE", "PlacingZone", sbEPrototypeSection_PLACINGZONE);
        city->entities.AddPrototypeSectionPool(&zones);
        surfaces = std::make_unique<ssfSurfaceManager>(nullptr);
        ASSERT_TRUE(surfaces->Init());
        ASSERT_TRUE(surfaces->Ignite(cmIgniteContext()));
        zoning = std::make_unique<vplzZoningManager>();
        ASSERT_TRUE(zoning->Init());
        ASSERT_TRUE(zoning->Ignite(cmIgniteContext()));
        // The zone kinds as the game's catalogue declares them, the zoning manager theirs.
        ceComponentPool* surfacePool =
            city->world.AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* base =
            city->world.AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfacePool, zoning.get());
        city->world.AddPool<vplzCoRoadmapZone>("VPLZCOROADMAPZONE", vplzCoRoadmapZone::E_KIND_TYPE, 0, base,
                                               zoning.get());
        city->world.AddPool<vplzCoBuildingMapZone>("VPLZCOBUILDINGMAPZONE", vplzCoBuildingMapZone::E_KIND_TYPE, 0, base,
                                                   zoning.get());
        city->entities.AddEntityPattern(city->world.AddPattern("ROADMAPZONE", {"VPLZCOROADMAPZONE"}));
        city->entities.AddEntityPattern(city->world.AddPattern("BUILDINGMAPZONE", {"VPLZCOBUILDINGMAPZONE"}));
        // The shipped road and house on the fixture's line and house pools.
        city->entities.AddEntityPattern(
            city->world.AddPattern("ROADLINE", {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS"}));
        city->entities.AddEntityPattern(
            city->world.AddPattern("RESIDENCE", {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "SCZCOCITIZENHOME"}));
        // The game's handling of a type-0 message: the entity leaves the world at
        // the entity manager's next update, here after the frame that sent it.
        m_oRemoval = city->messenger.Connect([this](const cmeMessage& message) {
            auto* entity = static_cast<ceEntity*>(message.GetData());
            if (message.GetType() == 0 && entity &&
                std::find(m_vRemoved.begin(), m_vRemoved.end(), entity) == m_vRemoved.end())
                m_vRemoved.push_back(entity);
        });
        // The cursors the OPENPLACEMENT command talks to, over the city's placement manager.
        messages = std::make_unique<vbViewMessenger>();
        cursors = std::make_unique<v3CursorManager>(nullptr);
        ASSERT_TRUE(cursors->Init());
        ASSERT_TRUE(cursors->Ignite(cmIgniteContext()));
        before = Snapshot();
    }
    void ShutDown()
    {
        if (m_pManager)
            DestroyManager();
        if (cursors)
        {
            cursors->Stop();
            cursors->Exit();
            cursors.reset();
        }
        messages.reset();
        if (city)
            city->placement->ClosePlacement();
        m_oRemoval.disconnect();
        // The zoning and surface managers hear of every zone entity the city destroys.
        if (zoning)
            zoning->Stop();
        city.reset();
        if (zoning)
        {
            zoning->Exit();
            zoning.reset();
        }
        if (surfaces)
        {
            surfaces->Stop();
            surfaces->Exit();
            surfaces.reset();
        }
        zones.Exit();
    }
    void Reboot()
    {
        ShutDown();
        Boot();
    }

    // The OPENPLACEMENT command of the class, the frames its cursor request takes.
    bool Open(const char* file)
    {
        if (file == kPricedZone)
            return city->placement->OpenForPrototype(city->placement->LoadPlacementPrototype(file));
        if (!city->commands->PostCommandByName("OPENPLACEMENT", file, ""))
            return false;
        for (int i = 0; i < 2 && !city->placement->IsActive(); ++i)
            Frame();
        return city->placement->IsActive();
    }
    void Frame()
    {
        const std::vector<ceEntity*> removed = std::move(m_vRemoved);
        m_vRemoved.clear();
        for (ceEntity* entity : removed)
            if (city->entities.HasEntity(entity))
                city->entities.ReleaseEntity(entity);
        city->Step();
        cglTimeDesc time;
        time.m_fDeltaTime = time.m_fGameDeltaTime = 0.1f;
        cursors->Update(time);
        messages->Update();
    }
    void ClickAt(const P3f& at)
    {
        city->Aim(at.x, at.y);
        Frame();
        ASSERT_NE(nullptr, city->Click());
        Frame();
    }
    void RightClick()
    {
        const oxString down("MouseDownRight");
        ASSERT_NE(nullptr, city->commands->CreateCommand(vcmECommandType_CURSORPLACEMENT, true, &down, nullptr));
        Frame();
    }
    agZoningCity Snapshot() const
    {
        agZoningCity out;
        out.lines = (u32)city->transport->GetLines().size();
        for (ceEntity* entity : city->entities.GetListedEntities())
        {
            if (!entity || !entity->IsEnabled() || !entity->GetPrototype())
                continue;
            std::string name = entity->GetPrototype()->GetFilename().c_str();
            for (char& c : name)
                c = (char)tolower((unsigned char)c);
            if (name.find("residence/") != std::string::npos)
                out.houses.push_back(HouseOf(entity));
        }
        std::sort(out.houses.begin(), out.houses.end(), HouseLess);
        out.cash = city->Cash();
        return out;
    }
    // Nothing was built or paid for between the two snapshots.
    static void ExpectSameCity(const agZoningCity& before, const agZoningCity& after)
    {
        EXPECT_EQ(before.lines, after.lines);
        EXPECT_EQ(before.houses, after.houses);
        EXPECT_DOUBLE_EQ(before.cash, after.cash);
    }
    // The open zone's preview, as the commit finds it.
    agZonePreview Preview() const
    {
        agZonePreview out;
        ceEntity* entity = city->placement->GetState().GetEntity();
        auto* zone = entity ? static_cast<vplzCoZone*>(entity->GetComponent(vplzCoZone::E_COMPONENT_TYPE)) : nullptr;
        vplzZoneTool* tool = zone ? zone->GetZoneTool() : nullptr;
        for (vplzPlacementSurface* child : tool ? tool->GetSurfaces() : oxVector<vplzPlacementSurface*>())
        {
            if (!child->GetState().IsValid())
                continue;
            if (child->GetType() == ssfESurfaceType_PLACEMENTROAD)
                out.roads += static_cast<vplzPlacementRoad*>(child)->IsFlag2() ? 0u : 1u;
            vplzZoneTool* nested = child->GetType() == ssfESurfaceType_PLACEMENTZONE
                                       ? static_cast<vplzPlacementZone*>(child)->GetNestedZone()
                                       : nullptr;
            for (vplzPlacementSurface* building : nested ? nested->GetSurfaces() : oxVector<vplzPlacementSurface*>())
                if (building->GetState().IsValid() && building->GetState().GetEntity())
                    out.houses.push_back(HouseOf(building->GetState().GetEntity()));
        }
        std::sort(out.houses.begin(), out.houses.end(), HouseLess);
        return out;
    }
    // Right clicks take the corners back until the placement closes.
    void CloseByRightClicks()
    {
        for (int i = 0; i < 12 && city->placement->IsActive(); ++i)
            RightClick();
        EXPECT_FALSE(city->placement->IsActive());
    }
    // After the frame that destroys the flushed previews: no preview is left in
    // the recyclers, none is in use, and the factory has handed out nothing.
    void ExpectNothingLent()
    {
        Frame();
        for (const vplzEntityRecycler* recycler : zoning->GetEntityPools())
            for (u32 i = 0; i < recycler->GetEntityCount(); ++i)
            {
                EXPECT_FALSE(recycler->IsInUse(i)) << "preview entity " << i << " still in use";
            }
        EXPECT_EQ(0u, zoning->GetZoningFactory()->GetLiveCount());
        EXPECT_EQ(nullptr, zoning->GetEditedSurface());
        EXPECT_EQ(nullptr, zoning->GetCurrentZone());
    }

    // Where the cursor rests once a zone is drawn, and where the click that commits it goes: a box
    // zone is complete with its third corner under the cursor, a free-form zone once the cursor
    // closes its outline on the first corner.
    static const P3f& CommitPoint(const char* file, const std::vector<P3f>& corners)
    {
        return file == kObbZone ? corners.back() : corners.front();
    }
    // The zone of the class opened and its corners clicked (a box's first two), then the cursor
    // on its commit point (the zone's price and preview). False when the class opens no placement.
    bool DrawZone(const char* file, const std::vector<P3f>& corners)
    {
        if (!Open(file))
            return false;
        const size_t clicks = file == kObbZone ? corners.size() - 1 : corners.size();
        for (size_t i = 0; i < clicks; ++i)
            ClickAt(corners[i]);
        const P3f& rest = CommitPoint(file, corners);
        city->Aim(rest.x, rest.y);
        Frame();
        return true;
    }
    // The zone of the class laid on the corners and committed by a click on its commit point.
    void CommitZone(const char* file, const std::vector<P3f>& corners, size_t houses, const char* golden);

    vplPsPlacingZonePool zones;
    std::unique_ptr<ssfSurfaceManager> surfaces;
    std::unique_ptr<vplzZoningManager> zoning;
    std::unique_ptr<vbViewMessenger> messages;
    std::unique_ptr<v3CursorManager> cursors;
    agZoningCity before;
    boost::signals2::connection m_oRemoval;
    std::vector<ceEntity*> m_vRemoved;
};
} // namespace

namespace
{
std::string ZoneNumber(f32 value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", (double)value);
    return std::strcmp(text, "-0.00") == 0 ? std::string("0.00") : std::string(text);
}
std::string ZonePoint(const P3f& p) { return ZoneNumber(p.x) + " " + ZoneNumber(p.y) + " " + ZoneNumber(p.z); }
} // namespace

void ZoningEndToEnd::CommitZone(const char* file, const std::vector<P3f>& corners, size_t houses, const char* golden)
{
    ASSERT_TRUE(DrawZone(file, corners));
    ASSERT_TRUE(city->placement->GetState().IsValid());
    ASSERT_TRUE(city->placement->GetState().IsComplete());
    const u32 price = city->placement->GetState().m_uPrice;
    // The zone's evaluated cost is in the price (with the terraforming under its roads).
    const f32 cost = city->placement->GetState().m_fBuildCost;
    EXPECT_LE((f64)cost, (f64)price + 0.5);
    if (file == kPricedZone)
    {
        EXPECT_LT(0.f, cost) << "the priced road's tiles";
    }
    const agZonePreview preview = Preview();
    // The blocks stand back from their roads: the zone's own road previews leave them room.
    EXPECT_EQ(houses, preview.houses.size()) << "the zone's houses";
    const agZoningCity start = Snapshot();
    const std::vector<stCoTransportLine*> linesBefore(city->transport->GetLines().begin(),
                                                      city->transport->GetLines().end());
    ClickAt(CommitPoint(file, corners));
    const agZoningCity done = Snapshot();
    if (preview.roads > 0)
    {
        EXPECT_LT(start.lines, done.lines) << "the zone's roads are the city's transport lines";
    }
    std::vector<agHouse> added;
    std::set_difference(done.houses.begin(), done.houses.end(), start.houses.begin(), start.houses.end(),
                        std::back_inserter(added), HouseLess);
    EXPECT_EQ(preview.houses, added) << "exactly the zone's valid houses, where their previews stood";
    EXPECT_DOUBLE_EQ(start.cash - (f64)price, done.cash) << "the zone's price, paid once";
    std::vector<stCoTransportLine*> newLines;
    for (stCoTransportLine* line : city->transport->GetLines())
        if (std::find(linesBefore.begin(), linesBefore.end(), line) == linesBefore.end())
            newLines.push_back(line);
    // The new lines are one network: the rings inside are reached through the traversal roads.
    {
        std::vector<size_t> group(newLines.size());
        for (size_t i = 0; i < group.size(); ++i)
            group[i] = i;
        auto root = [&group](size_t i) {
            while (group[i] != i)
                i = group[i] = group[group[i]];
            return i;
        };
        std::vector<std::pair<const void*, size_t>> ends;
        for (size_t i = 0; i < newLines.size(); ++i)
            for (u32 end = 0; end < 2; ++end)
                if (const void* junction = newLines[i]->GetJunctionAt(end))
                    ends.emplace_back(junction, i);
        for (const auto& a : ends)
            for (const auto& b : ends)
                if (a.first == b.first)
                    group[root(a.second)] = root(b.second);
        size_t networks = 0;
        for (size_t i = 0; i < group.size(); ++i)
            networks += root(i) == i ? 1u : 0u;
        EXPECT_GE(1u, networks) << "the zone's new lines are joined into one network";
    }
    // The roads of the same zone in the view's table of its blocks (outline and rings) are built
    // along the committed lines: every point along each of them lies on a new line's centre line.
    if (file == kRadialZone)
    {
        std::vector<std::vector<P3f>> centres;
        for (stCoTransportLine* line : newLines)
        {
            oxVector<P3f> polyline;
            line->GetPolyline(polyline);
            centres.emplace_back(polyline.begin(), polyline.end());
        }
        auto onALine = [&centres](const P3f& p) {
            for (const std::vector<P3f>& polyline : centres)
                for (size_t i = 0; i + 1 < polyline.size(); ++i)
                {
                    const P3f& a = polyline[i];
                    const P3f& b = polyline[i + 1];
                    const f32 dx = b.x - a.x, dy = b.y - a.y;
                    const f32 length2 = dx * dx + dy * dy;
                    f32 t = length2 > 0.f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.f;
                    t = std::clamp(t, 0.f, 1.f);
                    if (std::hypot(a.x + dx * t - p.x, a.y + dy * t - p.y) < 0.5f)
                        return true;
                }
            return false;
        };
        std::ifstream viewTable(std::string(TF_SOURCE_DIR) +
                                "/Game/Dev/GameClient/View/ViewPlacementZoning/tests/data/radial_zone_5.txt");
        ASSERT_TRUE(viewTable.good());
        std::string row;
        size_t roads = 0;
        while (std::getline(viewTable, row))
        {
            if (row.rfind("road new points", 0) != 0)
                continue;
            std::istringstream fields(row.substr(std::strlen("road new points")));
            int count = 0;
            P3f a, b;
            fields >> count >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z;
            ASSERT_FALSE(fields.fail()) << row;
            ++roads;
            for (int k = 0; k <= 10; ++k)
            {
                const f32 t = (f32)k / 10.f;
                const P3f p(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.f);
                EXPECT_TRUE(onALine(p)) << "the view's road " << row << " at " << t;
            }
        }
        EXPECT_EQ(25u, roads) << "the outline and the four rings of the view's table";
    }
    // The committed city as a table: each new line by its two ends, each new house by its file and
    // position, both in a fixed order.
    if (golden)
    {
        std::vector<std::string> lineRows;
        for (stCoTransportLine* line : newLines)
        {
            std::string a = ZonePoint(line->GetPlug(0)->GetPosition());
            std::string b = ZonePoint(line->GetPlug(1)->GetPosition());
            if (b < a)
                std::swap(a, b);
            lineRows.push_back("line " + a + "  " + b + "\n");
        }
        std::sort(lineRows.begin(), lineRows.end());
        std::string table = "lines " + std::to_string(lineRows.size()) + " houses " + std::to_string(added.size()) +
                            " price " + std::to_string(price) + "\n";
        for (const std::string& row : lineRows)
            table += row;
        for (const agHouse& house : added)
            table += "house " + house.first + "  " + ZonePoint(house.second) + "\n";
        tfExpectGolden(tfGoldenPath("AppliGame", golden), std::vector<unsigned char>(table.begin(), table.end()));
    }
    // The ground the commit levels under its roads and houses keeps the houses.
    Frame();
    EXPECT_EQ(done.houses, Snapshot().houses) << "the committed houses stay in the city";

    // The placement opens again on the same class: a click there commits nothing again.
    ClickAt(corners.front());
    ExpectSameCity(done, Snapshot());
    CloseByRightClicks();
    ExpectNothingLent();
    printf("%s: %u roads and %zu houses previewed, %u new lines, price %u\n", file, preview.roads,
           preview.houses.size(), done.lines - start.lines, price);
}

namespace
{
// The five corners of the sample zone in click order.
const std::vector<P3f> kFiveCorners = {P3f(-200.f, -150.f, 0.f), P3f(-220.f, 130.f, 0.f), P3f(60.f, 240.f, 0.f),
                                       P3f(250.f, 20.f, 0.f), P3f(80.f, -200.f, 0.f)};
// The three corners spanning the 80 x 120 box: a corner, the front's direction, the opposite corner.
const std::vector<P3f> kBoxClicks = {P3f(-40.f, -60.f, 0.f), P3f(40.f, -60.f, 0.f), P3f(40.f, 60.f, 0.f)};
} // namespace

TEST_F(ZoningEndToEnd, AZoneCommitsItsPreviewOnceAndACancelledOneLeavesNothing)
{
    const struct
    {
        const char* label;
        const char* file;
        const std::vector<P3f>& corners;
        bool commit;
        size_t houses;
        const char* golden;
    } rows[] = {
        {"five corners, then commit", kRadialZone, kFiveCorners, true, 431, "zoned_radial_5.txt"},
        {"two corners of a box, the click on the third commits", kObbZone, kBoxClicks, true, 18, "zoned_obb_3.txt"},
        {"five corners of a zone of priced roads, then commit", kPricedZone, kFiveCorners, true, 128, nullptr},
        {"three corners, then right clicks", kRadialZone, kFiveCorners, false, 0, nullptr},
    };
    bool first = true;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        // Each row on a city of its own.
        if (!first)
            Reboot();
        first = false;
        if (row.commit)
        {
            CommitZone(row.file, row.corners, row.houses, row.golden);
            continue;
        }
        const agZoningCity start = Snapshot();
        ASSERT_TRUE(Open(row.file));
        for (size_t i = 0; i < 3; ++i)
            ClickAt(row.corners[i]);
        EXPECT_LT(0u, zoning->GetZoningFactory()->GetLiveCount()) << "the three corners preview a zone";
        CloseByRightClicks();
        ExpectSameCity(start, Snapshot());
        ExpectNothingLent();
    }
}

// While a box zone is drawn, the ground under each of its valid preview houses is levelled from
// the house's building surface: the terraforming manager holds for each house a level plane
// update through the house's base whose footprint is the surface's outline, over the rectangle
// of a plane update around it.
TEST_F(ZoningEndToEnd, EachPreviewHouseIsLevelledFromItsBuildingSurface)
{
    ASSERT_TRUE(DrawZone(kObbZone, kBoxClicks));
    std::vector<vplzPlacementSurface*> houses;
    ceEntity* entity = city->placement->GetState().GetEntity();
    auto* zone = entity ? static_cast<vplzCoZone*>(entity->GetComponent(vplzCoZone::E_COMPONENT_TYPE)) : nullptr;
    vplzZoneTool* tool = zone ? zone->GetZoneTool() : nullptr;
    for (vplzPlacementSurface* child : tool ? tool->GetSurfaces() : oxVector<vplzPlacementSurface*>())
    {
        vplzZoneTool* nested = child->GetType() == ssfESurfaceType_PLACEMENTZONE
                                   ? static_cast<vplzPlacementZone*>(child)->GetNestedZone()
                                   : nullptr;
        for (vplzPlacementSurface* building : nested ? nested->GetSurfaces() : oxVector<vplzPlacementSurface*>())
            if (building->GetType() == ssfESurfaceType_PLACEMENTBUILDING && building->GetState().IsValid() &&
                building->GetState().GetEntity())
                houses.push_back(building);
    }
    ASSERT_LT(0u, houses.size()) << "the box zone previews houses";
    std::vector<const vplLandscapePlaneUpdate*> planes;
    for (const vplLandscapeUpdate* update : city->placement->GetTerraformingManager()->GetUpdates())
        if (const auto* plane = dynamic_cast<const vplLandscapePlaneUpdate*>(update))
            planes.push_back(plane);
    for (vplzPlacementSurface* house : houses)
    {
        const oxVector<P3f>& outline = house->GetVertices();
        ASSERT_EQ(4u, outline.size());
        const P3f at = agPlacementCity::Position(house->GetState().GetEntity())->GetPosition();
        const auto levels = [&](const vplLandscapePlaneUpdate* plane) {
            if (plane->GetFootprint().GetPointCount() != 4 || plane->GetNormal().z != 1.f ||
                std::fabs(plane->GetPoint().z - at.z) > 1e-3f)
                return false;
            for (u32 i = 0; i < 4; ++i)
                if (plane->GetFootprint().GetPoint(i).x != outline[i].x ||
                    plane->GetFootprint().GetPoint(i).y != outline[i].y)
                    return false;
            // The plane update's rectangle around the outline: its box widened by LevelWidth
            // and CutWidth (and a cell), not by LevelWidth alone as a box's levelling.
            P2f low, high;
            if (!plane->GetWorldRect(low, high))
                return false;
            const f32 reach = plane->GetParams().m_fLevelWidth + plane->GetParams().m_fCutWidth - 0.5f;
            for (const P3f& corner : outline)
                if (corner.x - reach < low.x || corner.x + reach > high.x || corner.y - reach < low.y ||
                    corner.y + reach > high.y)
                    return false;
            return true;
        };
        EXPECT_LE(1, std::count_if(planes.begin(), planes.end(), levels))
            << "the house at " << at.x << ", " << at.y << " is levelled from its surface";
    }
    CloseByRightClicks();
    ExpectNothingLent();
}

// A class that does not load: the placement cursor logs it, no placement opens, no entity is made.
TEST_F(ZoningEndToEnd, AnUnknownZoneClassOpensNothing)
{
    const size_t entities = city->entities.GetListedEntities().size();
    EXPECT_FALSE(Open("Buildings/Construction/Zone/NoSuchZone.class"));
    EXPECT_TRUE(city->log.Contains(
        oxLogType_ERROR_BUILD, "Can't open placement for <data/design/buildings/construction/zone/nosuchzone.class>"));
    EXPECT_EQ(entities, city->entities.GetListedEntities().size());
    ExpectSameCity(before, Snapshot());
    ExpectNothingLent();
}

// The five-corner zone across a lake (the ground 5 m under the water from
// x = -80 to 0) with the shipped zone's CheckWater on: its roads over the lake
// raise the must-place-on-terrain feedback there, the zone is not valid, and
// the click on the first corner commits nothing and says so in the log; the same zone on dry ground
// is the first row of the table above.
TEST_F(ZoningEndToEnd, AZoneAcrossWaterRaisesItsFeedbackAndCommitsNothing)
{
    constexpr f32 kLakeWest = -80.f;
    constexpr f32 kLakeEast = 0.f;
    for (u32 j = 0; j < agPlacementCity::kSamples; ++j)
        for (u32 i = 0; i < agPlacementCity::kSamples; ++i)
        {
            const P2f p = city->map->GridToWorld(i, j);
            if (p.x > kLakeWest && p.x < kLakeEast)
                city->map->SetRawHeight((s32)i, (s32)j, -5.f);
        }
    city->picker->m_fWaterLevel = 0.f;
    const agZoningCity start = Snapshot();
    ASSERT_TRUE(DrawZone(kRadialZone, kFiveCorners));
    EXPECT_TRUE(city->placement->GetState().IsComplete());
    EXPECT_FALSE(city->placement->GetState().IsValid());
    oxVector<scnFeedback*> feedbacks;
    city->placement->GetFeedbacks(feedbacks);
    u32 overLake = 0;
    for (const scnFeedback* feedback : feedbacks)
    {
        ASSERT_NE(nullptr, feedback->GetDefinition());
        if (feedback->GetDefinition()->GetID() != "ERROR_MUSTPLACEONTERRAIN")
            continue;
        // At the middle of a road section (40 m long) with a corner over the lake.
        const P3f at = feedback->GetPosition();
        EXPECT_TRUE(at.x > kLakeWest - 40.f && at.x < kLakeEast + 40.f) << at.x << ", " << at.y;
        ++overLake;
    }
    EXPECT_LT(0u, overLake) << "the roads over the lake tell why";

    // The refused click says why in the log, once, as a warning.
    const size_t warnings = city->log.Count(oxLogType_WARNING);
    ClickAt(kFiveCorners.front());
    ExpectSameCity(start, Snapshot());
    EXPECT_EQ(warnings + 1, city->log.Count(oxLogType_WARNING));
    EXPECT_TRUE(city->log.Contains(
        oxLogType_WARNING, "The click lays no zone <data/design/buildings/construction/zone/radialzone.class>: "));
    std::string told;
    city->log.FindIf([&told](const auto& r) {
        if (r.m_iType == oxLogType_WARNING)
            told += r.m_sText + "\n";
        return false;
    });
    EXPECT_TRUE(city->log.Contains(oxLogType_WARNING, "(ERROR_MUSTPLACEONTERRAIN at ")) << told;
    CloseByRightClicks();
    ExpectNothingLent();
}

namespace
{
// The program's placement entry of the display links on a zone's live preview.
class amaWiredLinksOfAZone : public ZoningEndToEnd
{
protected:
    // The snapshot the wired entry gives now (wired for this call only: the city's own managers run
    // unwired); false when it gives none.
    static bool WiredSnapshot(dbPlacementSnapshot& out)
    {
        amaWireLinks();
        const bool given = dbDisplayLinks::s_Get().Placement(out);
        amaUnwireLinks();
        return given;
    }
};
} // namespace

// A box zone laid by its three clicks: the snapshot lists, in the zone's order, each plot whose
// entity holds a zone (its owner component is the plot zone's component) with the surfaces of that
// zone's placement, and nothing else; the zone's other surfaces (its roads) list none. Once the
// placement is closed, nothing is listed.
TEST_F(amaWiredLinksOfAZone, ThePlacementEntryListsEachPlotsZonePlacementSurfaces)
{
    ASSERT_TRUE(DrawZone(kObbZone, kBoxClicks));
    ceEntity* entity = city->placement->GetState().GetEntity();
    ASSERT_NE(nullptr, entity);
    auto* component = static_cast<vplzCoZone*>(entity->GetComponent(vplzCoZone::E_COMPONENT_TYPE));
    vplzZoneTool* tool = component ? component->GetZoneTool() : nullptr;
    ASSERT_NE(nullptr, tool);
    std::vector<const ssfSurface*> plots;
    std::vector<std::vector<ssfSurface*>> placements;
    size_t others = 0, houses = 0;
    for (vplzPlacementSurface* child : tool->GetSurfaces())
    {
        vplzZoneTool* nested = child->GetType() == ssfESurfaceType_PLACEMENTZONE
                                   ? static_cast<vplzPlacementZone*>(child)->GetNestedZone()
                                   : nullptr;
        if (!nested)
        {
            ++others;
            continue;
        }
        plots.push_back(child);
        placements.emplace_back(nested->GetSurfaces().begin(), nested->GetSurfaces().end());
        houses += placements.back().size();
    }
    ASSERT_LT(0u, plots.size()) << "the box zone's plots hold building-map zones";
    ASSERT_LT(0u, others) << "the box zone has roads";
    ASSERT_LT(0u, houses);
    // The display reaches the plots as the zone's child surfaces.
    ASSERT_EQ(tool->GetSurfaces().size(), (size_t)tool->GetChildCount());
    for (u32 i = 0; i < tool->GetChildCount(); ++i)
        EXPECT_EQ(tool->GetSurfaces()[i], tool->GetChild(i));
    EXPECT_EQ(nullptr, tool->GetChild(tool->GetChildCount()));

    dbPlacementSnapshot snapshot;
    ASSERT_TRUE(WiredSnapshot(snapshot));
    EXPECT_EQ(entity, snapshot.m_pEntity);
    ASSERT_EQ(plots.size(), snapshot.m_vZoneSurfaces.size());
    for (size_t i = 0; i < plots.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(plots[i], snapshot.m_vZoneSurfaces[i].m_pSurface);
        EXPECT_EQ(placements[i], snapshot.m_vZoneSurfaces[i].m_vSubSurfaces);
    }

    CloseByRightClicks();
    ASSERT_TRUE(WiredSnapshot(snapshot));
    EXPECT_EQ(nullptr, snapshot.m_pEntity);
    EXPECT_TRUE(snapshot.m_vZoneSurfaces.empty());
}
