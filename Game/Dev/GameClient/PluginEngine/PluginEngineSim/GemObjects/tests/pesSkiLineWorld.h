/*
 * Builds and tears down the simulated world that ski line tests derive from, and gives them
 * helpers to make entities and to save and load components. SetUp creates the component pools
 * first, then the layer and level managers, and last fills the slope layer; TearDown lets go of
 * the entities before anything they were built from. NewSkiLine samples the height function while
 * it lays sections and plugs, so a test assigns m_fnHeight before calling it. Save and Load share
 * the numbering done by Number, so a reference written by one can be resolved by the other.
 */
#pragma once
// The ski line tests' frame: a world with the transport line, ski line, alert,
// gem tourist and tourism building pools, the terrain of Layers.cfg with a
// height function, and a test "Array_MountainSlope" array layer whose cells
// take a slope function at their centres. Lines run through given points.
#include <functional>
#include <string>
#include <utility>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "pesCoGemTourist.h"
#include "pesCoSkiLine.h"
#include "pesGemTourismBuildingPool.h"
#include "pesGemTouristPool.h"
#include "saCoSimAlert.h"
#include "slaLayerArray.h"
#include "slaLayerHeightmap.h"
#include "slaLayerManager.h"
#include "slvLevelManager.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"

class pesSkiLineTest : public sbSimTest
{
protected:
    typedef std::function<f32(f32 x, f32 y)> Field;
    // The pool is registered under this number and SkiOf looks the component up by it, so both
    // must use the same constant.
    static constexpr s32 E_SKI_LINE_TYPE = 300;

    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_oLineSections.SetName("TRANSPORTLINE");
        m_oLineSections.SetElementName("TransportLine");
        m_oLineSections.SetTypeId(2);
        m_oLineSections.Init();
        m_pWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", 1);
        m_pWorld->AddPool<pesCoSkiLine>(pesCoSkiLine::s_szPoolName, E_SKI_LINE_TYPE);
        m_pWorld->AddPool<saCoSimAlert>("SACOSIMALERT", 69);
        m_pSkiPattern = m_pWorld->AddPattern("SKILINE", {"STCOTRANSPORTLINE", "PESCOSKILINE", "SACOSIMALERT"});
        m_pBarePattern = m_pWorld->AddPattern("BARESKI", {"PESCOSKILINE"});
        // These two pools are not added to m_pWorld, so the fixture calls Init here and must empty
        // and Exit them itself in TearDown.
        m_pTourists = std::make_unique<pesGemTouristPool>();
        m_pBuildings = std::make_unique<pesGemTourismBuildingPool>();
        m_pTourists->Init();
        m_pBuildings->Init();
        m_pLinePrototype = std::make_unique<stPsTransportLine>();
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLevel = std::make_unique<slvLevelManager>();
        ASSERT_TRUE(m_pLayers->Init());
        cmIgniteContext context;
        ASSERT_TRUE(m_pLayers->Ignite(context));
        ASSERT_TRUE(m_pLevel->Init());
        ASSERT_TRUE(m_pLevel->Ignite(context));
        // The lambda reads m_fnHeight through this at each call, so a function assigned later in a
        // test is used without setting the landscape again.
        m_pLevel->GetHeightLayer()->SetLandscape([this](f32 x, f32 y) { return m_fnHeight(x, y); });
        AddSlopeLayer();
    }
    // Entities go first, while the pools and the line prototype they refer to still exist. The
    // managers stop next, level before layers, the reverse of SetUp, and the world goes last.
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        // The casts give both pointers the common base type, which the braced list needs to deduce
        // one element type.
        for (ceComponentPool* pool : {(ceComponentPool*)m_pTourists.get(), (ceComponentPool*)m_pBuildings.get()})
        {
            // Taking index 0 until the count is 0 avoids stepping through a list that shrinks
            // under the loop. Tourists made by NewTourist are released here.
            while (pool->GetComponentCount() > 0)
                pool->DestroyComponent(pool->GetComponent(0));
            pool->Exit();
        }
        m_pTourists.reset();
        m_pBuildings.reset();
        m_pLevel->Stop();
        m_pLevel->Exit();
        m_pLayers->Stop();
        m_pLayers->Exit();
        m_pLevel.reset();
        m_pLayers.reset();
        m_pLinePrototype.reset();
        m_oLineSections.Exit();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }

    // The test slope layer, 64 x 64 cells over the scene.
    void AddSlopeLayer()
    {
        ASSERT_TRUE(m_pLayers->AddArrayLayer(pesCoSkiLine::s_szSlopeLayer, "", 1.0f, 64, 64, false, false, 0.0f, 0.0f,
                                             1, false));
        SetSlope(m_fnSlope);
    }
    // Every cell of the slope layer takes the field at its centre.
    void SetSlope(const Field& field)
    {
        // AddSlopeLayer passes m_fnSlope itself, so field may refer to the member being assigned;
        // std::function keeps its target on self-assignment, and field stays usable below.
        m_fnSlope = field;
        auto* layer = static_cast<slaLayerArray*>(m_pLayers->FindLayerByName(pesCoSkiLine::s_szSlopeLayer));
        ASSERT_NE(nullptr, layer);
        const f32 size = layer->GetCellSize();
        ASSERT_GT(size, 0.0f);
        // The bounds repeat the 64 x 64 given to AddArrayLayer and must change with it. The half
        // cell moves the sample from corner to centre: with origin 0 and cell size 2, column 3 is
        // sampled at x = 7.
        for (u32 row = 0; row < 64; ++row)
            for (u32 column = 0; column < 64; ++column)
                layer->SetValue(column, row,
                                field(layer->GetOrigin().x + ((f32)column + 0.5f) * size,
                                      layer->GetOrigin().y + ((f32)row + 0.5f) * size));
    }

    // The fixture keeps ownership and the caller gets a borrowed pointer. It stays valid as
    // m_vEntities grows, because the vector moves the unique_ptrs and not the entities.
    ceEntity* NewEntity(ceEntityPattern* pattern)
    {
        auto entity = std::make_unique<ceEntity>();
        EXPECT_TRUE(entity->Init(m_pWorld->AddPrototype(pattern)));
        m_vEntities.push_back(std::move(entity));
        return m_vEntities.back().get();
    }
    static stCoTransportLine* LineOf(ceEntity* entity)
    {
        return static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
    }
    static pesCoSkiLine* SkiOf(ceEntity* entity)
    {
        return static_cast<pesCoSkiLine*>(entity->GetComponent(E_SKI_LINE_TYPE));
    }
    // The 69 is the type number SetUp gives the alert pool.
    static saCoSimAlert* AlertsOf(ceEntity* entity) { return static_cast<saCoSimAlert*>(entity->GetComponent(69)); }

    // A ski line entity whose transport line has one section from each point to
    // the next, the last point being the second end.
    pesCoSkiLine* NewSkiLine(const std::vector<P2f>& points)
    {
        // Needs at least one point, since front and back are taken below. A single point gives no
        // sections and puts both plugs on it.
        ceEntity* entity = NewEntity(m_pSkiPattern);
        stCoTransportLine* line = LineOf(entity);
        line->SetPrototypeSection(m_pLinePrototype.get());
        oxVector<stTransportSection>& cut = line->EditSections(false);
        // Written as i + 1 < size because size() - 1 would wrap round on an empty list.
        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            // From (0, 0) to (3, 4) the length is 5 and the direction (0.6, 0.8). Two equal points
            // give length 0, where the direction falls back to (1, 0) instead of dividing by zero.
            const P2f d = points[i + 1] - points[i];
            const f32 length = d.Length();
            stTransportSection s;
            // Heights are copied into sections and plugs at this moment; changing m_fnHeight
            // afterwards does not move a line already built.
            s.SetStart(P3f(points[i].x, points[i].y, m_fnHeight(points[i].x, points[i].y)));
            s.SetDirection(length > 0.0f ? d * (1.0f / length) : P2f(1, 0));
            // The border is the same for every section, whatever its direction.
            s.SetBorder(P2f(0, 1));
            s.SetLength(length);
            cut.push_back(s);
        }
        // Both section lists, the one for false and the one for true, end up with the same
        // content.
        line->EditSections(true) = cut;
        const P2f a = points.front();
        const P2f b = points.back();
        line->GetPlug(0)->SetPosition(P3f(a.x, a.y, m_fnHeight(a.x, a.y)));
        line->GetPlug(1)->SetPosition(P3f(b.x, b.y, m_fnHeight(b.x, b.y)));
        return SkiOf(entity);
    }
    pesCoGemTourist* NewTourist()
    {
        return static_cast<pesCoGemTourist*>(m_pTourists->CreateComponent(nullptr, nullptr));
    }

    // The saved objects take ids 1, 2, ... in the order given, each with its tag.
    typedef std::vector<std::pair<const void*, u32>> Objects;
    // The ids pass through a side stream, apart from the bytes under test. When reading, that
    // stream is prefilled with 1, 2, ... as 4-byte values. The save is left pointing at the side
    // stream, so the caller must set its real stream afterwards.
    static void Number(cbSave& save, const Objects& objects, bool reading)
    {
        std::vector<u32> ids;
        for (u32 i = 0; i < (u32)objects.size(); ++i)
            ids.push_back(i + 1);
        std::shared_ptr<oxStreamBin> side = reading ? ReaderOf(ids.data(), (u32)(ids.size() * 4)) : NewWriter();
        save.SetStream(side);
        for (const auto& object : objects)
            save.RegisterObject(object.first, object.second);
    }
    // The bytes write puts through a save that numbers the objects.
    static std::vector<u8> Save(const Objects& objects, const std::function<bool(oxStreamIO&, cbSave&)>& write)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        Number(save, objects, false);
        save.SetStream(out);
        EXPECT_TRUE(write(*out, save));
        return BytesOf(*out);
    }
    // Read to the end with the references resolved; false when refused or short.
    static bool Load(const std::vector<u8>& bytes, const Objects& objects,
                     const std::function<bool(oxStreamIO&, cbSave&)>& read)
    {
        // The objects must come in the same order as in Save, or an id would resolve to a
        // different object.
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        Number(load, objects, true);
        load.SetStream(in);
        const bool ok = read(*in, load);
        // Runs even after a refused read; the result was taken before it and is not changed by it.
        load.ResolvePointers(true);
        return ok && in->Tell() == in->GetSize();
    }
    static std::string Golden(const char* file) { return tfGoldenPath("PluginEngineSim", file); }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<stPsTransportLine> m_oLineSections;
    std::unique_ptr<stPsTransportLine> m_pLinePrototype;
    ceEntityPattern* m_pSkiPattern = nullptr;
    // Entities of this pattern have the ski line component but neither transport line nor alert.
    ceEntityPattern* m_pBarePattern = nullptr;
    std::unique_ptr<pesGemTouristPool> m_pTourists;
    std::unique_ptr<pesGemTourismBuildingPool> m_pBuildings;
    std::unique_ptr<slaLayerManager> m_pLayers;
    std::unique_ptr<slvLevelManager> m_pLevel;
    // Flat ground and zero slope until a test says otherwise. m_fnHeight can simply be assigned,
    // but a new slope has to go through SetSlope, because the cells hold sampled values.
    Field m_fnHeight = [](f32, f32) { return 0.0f; };
    Field m_fnSlope = [](f32, f32) { return 0.0f; };
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    tfRecordingLog m_Log;
};
