// The layer manager: the layers of Layers.cfg, lookups, changes at run time, scene
// notifications, layer components, the manager's chunk and the transport layer
// manager's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mpBaseVariable.h"
#include "slaLayerArray.h"
#include "slaLayerBitmap.h"
#include "slaLayerTransportManager.h"
#include "slaShapeTestKit.h"
#include "slvLevelManager.h"

namespace
{
// Each test starts with the layers of the golden Layers.cfg loaded. That file has faulty entries
// on purpose, and what loading it reported is kept in the members for the tests to check.
class LayerManager : public slaShapeTest
{
protected:
    void SetUp() override
    {
        slaShapeTest::SetUp();
        m_pLayers->SetConfigFile(Golden("Layers.cfg").c_str());
        // The recorder lives only until SetUp ends and has to exist before Ignite, so its findings
        // are copied into members while it is still there.
        tfRecordingLog log;
        cmIgniteContext context;
        // Faulty layers are reported and left out, but do not make the start fail. If Ignite does
        // fail, the fatal assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(m_pLayers->Ignite(context));
        m_uLoadErrors = log.Count(oxLogType_ERROR);
        m_bDuplicate = log.Has(oxLogType_ERROR, "Layer <Noise> already used!");
        m_bUnknown = log.Has(oxLogType_ERROR, "Unknown layer type");
        m_bMissingTexture =
            log.Has(oxLogType_ERROR, "[slaLayerBitmap::LoadFromFile] can't open file : \"data/textures/relief.dds\"");
        // One flag for three reports: it is true only if each of the three missing computation
        // layers was named.
        m_bMissingComputation =
            log.Has(oxLogType_ERROR, "Can't find necessary layer <TLayerComp1>, check Layers.cfg") &&
            log.Has(oxLogType_ERROR, "Can't find necessary layer <TPreviewComp>, check Layers.cfg") &&
            log.Has(oxLogType_ERROR, "Can't find necessary layer <TLayerTrafic>, check Layers.cfg");
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (slaLayerBase* layer : m_pLayers->GetLayers())
            names.push_back(layer->GetLayerName().c_str());
        return names;
    }
    size_t m_uLoadErrors = 0;
    bool m_bDuplicate = false;
    bool m_bUnknown = false;
    bool m_bMissingTexture = false;
    bool m_bMissingComputation = false;
};
} // namespace

TEST_F(LayerManager, LayersOfTheFile)
{
    // The order is that of the file. Noise and NOISE both stay, since names that differ in case
    // are different layers; only the repeated Noise is refused.
    const std::vector<std::string> names = {
        "Heightmap", "Soilmap", "ActiveCityLinkInterCity_road", "Noise", "NOISE", "Relief", "TLayerComp0", "Blend",
        "Spread",    "Drift"};
    EXPECT_EQ(names, Names());
    const slaELayerType kinds[] = {slaELayerType_HEIGHTMAP, slaELayerType_SOILMAP,
                                   slaELayerType_SHAPE,     slaELayerType_ARRAY,
                                   slaELayerType_SHAPE,     slaELayerType_BITMAP,
                                   slaELayerType_TRANSPORT, slaELayerType_COMBINATION,
                                   slaELayerType_TRANSPORT, slaELayerType_TRANSPORTDIFFUSION};
    // Right after a load each layer's index is its position. This no longer holds once a layer has
    // been removed.
    for (u32 i = 0; i < m_pLayers->GetLayerCount(); ++i)
    {
        EXPECT_EQ(kinds[i], m_pLayers->GetLayer(i)->GetClassType()) << names[i];
        EXPECT_EQ((s32)i, m_pLayers->GetLayer(i)->GetIndex());
    }
    EXPECT_TRUE(m_bDuplicate);
    EXPECT_TRUE(m_bUnknown);
    // The duplicate, the unknown text, the number past the kinds and Relief's texture,
    // which the tests do not ship; then the three computation layers the file lacks.
    EXPECT_EQ(7u, m_uLoadErrors);
    EXPECT_TRUE(m_bMissingComputation);
    EXPECT_TRUE(m_bMissingTexture);
    EXPECT_FALSE(m_pLayers->HasLayer("Beyond"));
    EXPECT_STREQ("road salt", m_pLayers->GetLayer(2)->GetAssociatedResource().c_str());
    slaLayerArray* noise = static_cast<slaLayerArray*>(m_pLayers->FindLayerByName("Noise"));
    EXPECT_EQ(4u, noise->GetGrid().GetWidth());                                        // initialised after the file
    EXPECT_EQ(2u, m_pLayers->GetTransportLayerManager()->GetTransportLayers().size()); // TLayerComp0 and Spread
    EXPECT_NE(nullptr, m_pLayers->GetTransportLayerManager()->GetComputationLayer(slaETLayerComputation_TLayerComp0));
    EXPECT_EQ(nullptr, m_pLayers->GetTransportLayerManager()->GetComputationLayer(slaETLayerComputation_TLayerTrafic));

    // Without its file the manager makes no layer and its start fails.
    m_pLayers->Stop();
    m_pLayers->SetConfigFile("Data/Config/NoSuchLayers.cfg");
    cmIgniteContext context;
    EXPECT_FALSE(m_pLayers->Ignite(context));
    EXPECT_EQ(0u, m_pLayers->GetLayerCount());
}

TEST_F(LayerManager, Lookups)
{
    struct Case
    {
        const char* name;
        bool has;   // HasLayer: without case
        bool found; // FindLayerByName: exact
    };
    // HasLayer answers for names in the wrong case where FindLayerByName finds nothing, so a true
    // from the first does not promise a layer from the second. Empty and null names are simply not
    // found by either.
    const Case cases[] = {
        {"Heightmap", true, true},   {"HEIGHTMAP", true, false},
        {"soilmap", true, false},    {"activecitylinkintercity_road", true, false},
        {"Pollution", false, false}, {"", false, false},
        {nullptr, false, false},     {"nOiSe", true, false},
        {"noise", true, false},      {"NOISE", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "null");
        EXPECT_EQ(c.has, m_pLayers->HasLayer(c.name));
        slaLayerBase* found = m_pLayers->FindLayerByName(c.name);
        EXPECT_EQ(c.found, found != nullptr);
        if (found)
        {
            EXPECT_STREQ(c.name, found->GetLayerName().c_str());
        }
        // Both lookups must give the same layer. Null has to go in as an empty text here, for
        // which each finds nothing.
        EXPECT_EQ(found, m_pLayers->FindLayerByString(oxString(c.name ? c.name : "")));
    }
    EXPECT_NE(m_pLayers->FindLayerByName("Noise"), m_pLayers->FindLayerByName("NOISE"));
    EXPECT_EQ(m_pLayers->GetLayer(0), m_pLayers->FindLayerById(slaELayerName_Heightmap));
    EXPECT_EQ(m_pLayers->GetLayer(2), m_pLayers->FindLayerById(slaELayerName_ActiveCityLinkInterCity_road));
    EXPECT_EQ(nullptr, m_pLayers->FindLayerById(slaELayerName_UNKNOWED));
    // A valid id whose layer the file does not hold gives null, just like UNKNOWED.
    EXPECT_EQ(nullptr, m_pLayers->FindLayerById(slaELayerName_Health_1));
    // The position lookup is exact too: NOISE is at 4, while noise gives E_NOT_FOUND and not the
    // position of either spelling.
    EXPECT_EQ(4u, m_pLayers->GetLayerIndex(oxFixedString("NOISE")));
    EXPECT_EQ(slaLayerManager::E_NOT_FOUND, m_pLayers->GetLayerIndex(oxFixedString("noise")));

    oxVector<oxFixedString> names;
    // An entry left from before: the size checked below shows that GetLayerNames empties the list
    // instead of adding to it.
    names.push_back(oxFixedString("stale"));
    m_pLayers->GetLayerNames(names);
    // Nine names for ten layers: Heightmap, the first layer, is not listed, so positions in this
    // list are not positions in the manager.
    ASSERT_EQ(9u, names.size());
    EXPECT_STREQ("Soilmap", names[0].c_str());
}

TEST_F(LayerManager, RemovalKeepsTheOthersIndices)
{
    std::vector<std::string> told;
    // The connection refers to told, so it must not outlive it. Being scoped and declared after
    // told, it is cut before told is destroyed.
    boost::signals2::scoped_connection connection = m_pLayers->GetRemovalSignal().connect(
        [&told](slaLayerBase* layer) { told.push_back(layer->GetLayerName().c_str()); });
    // Removing a name that does not exist is harmless and sends no signal: told holds Heightmap
    // alone afterwards.
    m_pLayers->RemoveLayer("Nowhere");
    m_pLayers->RemoveLayer("Heightmap");
    EXPECT_EQ(std::vector<std::string>({"Heightmap"}), told);
    ASSERT_EQ(9u, m_pLayers->GetLayerCount());
    EXPECT_EQ(1, m_pLayers->GetLayer(0)->GetIndex()); // Soilmap at position 0 keeps index 1
    // GetLayerIndex gives the position, now 0, while the layer's own GetIndex still says 1. After
    // a removal the two cannot be used for each other.
    EXPECT_EQ(0u, m_pLayers->GetLayerIndex(oxFixedString("Soilmap")));
    m_pLayers->RemoveLayer("TLayerComp0");
    // Removing the layer also empties its place among the computation layers, so no pointer to it
    // is left there.
    EXPECT_EQ(nullptr, m_pLayers->GetTransportLayerManager()->GetComputationLayer(slaETLayerComputation_TLayerComp0));
}

TEST_F(LayerManager, TheLevelManagerForgetsARemovedHeightLayer)
{
    slvLevelManager level;
    ASSERT_TRUE(level.Init());
    cmIgniteContext context;
    ASSERT_TRUE(level.Ignite(context));
    // SetUp has already loaded the layers, so the level manager finds both when it starts.
    EXPECT_EQ(m_pLayers->FindLayerById(slaELayerName_Heightmap), (slaLayerBase*)level.GetHeightLayer());
    EXPECT_EQ(m_pLayers->FindLayerById(slaELayerName_Soilmap), level.GetSoilLayer());
    m_pLayers->RemoveLayer("Heightmap");
    EXPECT_EQ(nullptr, level.GetHeightLayer());
    // Without a height layer the height is 0 rather than a read through a stale pointer.
    EXPECT_EQ(0.0f, level.GetHeight(1.0f, 2.0f, false));
    // The layer manager stops first here, while the level manager still runs: stopping must make
    // it forget its soil layer just as a removal does.
    m_pLayers->Stop();
    EXPECT_EQ(nullptr, level.GetSoilLayer());
    level.Stop();
    level.Exit();
}

TEST_F(LayerManager, ArrayLayersAddedAtRunTime)
{
    slaLayerArray* noise = static_cast<slaLayerArray*>(m_pLayers->FindLayerByName("Noise"));
    noise->SetValue(1, 1, 9.0f);
    // Adding a name that exists changes that layer in place, so the pointer taken above stays good
    // for the checks that follow. The parent, gradient, range and modulo are replaced either way;
    // the cells survive only if the size is the same.
    EXPECT_TRUE(m_pLayers->AddArrayLayer("Noise", "NOISE", 0.5f, 4, 4, false, true, 1.0f, 2.0f, 7, false));
    EXPECT_EQ(9.0f, noise->GetGrid()(1, 1)); // same size: cells kept
    EXPECT_EQ(0.5f, noise->GetGradient());
    EXPECT_EQ(7u, noise->GetRefreshStepModulo());
    EXPECT_TRUE(m_pLayers->AddArrayLayer("Noise", "NOISE", 0.5f, 8, 8, false, true, 1.0f, 2.0f, 7, false));
    EXPECT_EQ(0.0f, noise->GetGrid()(1, 1)); // another size: made again, zeroed
    EXPECT_EQ(8u, noise->GetGrid().GetWidth());

    tfRecordingLog log;
    // NOISE exists but is a shape layer. The call is refused with an assert report, and the layer
    // keeps its kind.
    EXPECT_FALSE(m_pLayers->AddArrayLayer("NOISE", "", 0.0f, 4, 4, true, false, 0.0f, 1.0f, 1, true));
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "invalid pointer!", "pNewLayer->GetClassType() == slaELayerType_ARRAY"));
    EXPECT_EQ(slaELayerType_SHAPE, m_pLayers->FindLayerByName("NOISE")->GetClassType());

    EXPECT_TRUE(m_pLayers->AddArrayLayer("Fresh", "NOISE", 0.0f, 2, 2, false, false, 0.0f, 1.0f, 1, true));
    ASSERT_EQ(11u, m_pLayers->GetLayerCount());
    // Ten layers came from the file, at 0 to 9, so the new one is at position and index 10.
    EXPECT_EQ(10, m_pLayers->GetLayer(10)->GetIndex());
    slaLayerArray* fresh = static_cast<slaLayerArray*>(m_pLayers->GetLayer(10));
    EXPECT_EQ(-1, fresh->GetUpdateFuncParam()); // no element read

    // Refreshed from the parent: the shape layer NOISE at every cell centre, under a
    // circle over the whole scene.
    m_vRecords.push_back({Record{0, "CIRCLE", "NOISE", 5000.0f, 0.0f, 0.0f, 80.0f}});
    Building(Prototype(&m_vRecords.back()), 0.0f, 0.0f);
    // No update function is bound to this layer, so Update takes its values from the parent and
    // answers true.
    EXPECT_TRUE(fresh->Update());
    // The shape gives 80, but the parent limits its values to its own range before they are
    // copied, so the cell holds 50.
    EXPECT_EQ(50.0f, fresh->GetGrid()(1, 0)); // clamped to NOISE's range
    EXPECT_EQ(50.0f, fresh->GetMaxValueDetected());

    // Update functions go to the array layers naming them.
    s32 calls = 0;
    // The answer tells whether some array layer names the function. UpdateOther is named by none,
    // so it is not kept and never called.
    EXPECT_FALSE(m_pLayers->BindUpdateFunction("UpdateOther", [&calls](slaLayerArray*, s32) { return ++calls > 0; }));
    EXPECT_TRUE(m_pLayers->BindUpdateFunction("UpdateNoise", [&calls](slaLayerArray*, s32) { return ++calls > 0; }));
    EXPECT_TRUE(noise->Update());
    // One call after two bindings and one update: only the function bound as UpdateNoise ran.
    EXPECT_EQ(1, calls);
}

TEST_F(LayerManager, BitmapLayersFollowTheScene)
{
    slaLayerBitmap* relief = static_cast<slaLayerBitmap*>(m_pLayers->FindLayerByName("Relief"));
    ASSERT_NE(nullptr, relief);
    EXPECT_STREQ("data/textures/relief.dds", relief->GetTextureFilename().c_str());
    EXPECT_TRUE(relief->IsInUse());
    // When a scene starts loading, the bitmap layer goes even though it is still in use; the use
    // counter only counts at the notification further down.
    m_pLayers->OnNotify(slaLayerManager::E_NOTIFY_SCENE_LOADING, 0, nullptr);
    EXPECT_EQ(nullptr, m_pLayers->FindLayerByName("Relief"));

    struct Case
    {
        const char* file;
        bool taken;
    };
    // A file is taken only if its path begins with the Data folder, in either case and with either
    // slash. Data/../../x.dds begins that way but climbs out again, so it is refused like absolute
    // paths, drive letters, other folders, empty text and null.
    const Case cases[] = {{"Data/Textures/a.dds", true},
                          {"data\\textures\\b.dds", true},
                          {"../Data/x.dds", false},
                          {"Data/../../x.dds", false},
                          {"/Data/x.dds", false},
                          {"C:/Data/x.dds", false},
                          {"Textures/x.dds", false},
                          {"", false},
                          {nullptr, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file ? c.file : "null");
        tfRecordingLog log;
        // The count is taken anew for each case: the first accepted file adds the layer, and a
        // refused one must neither add a layer nor remove the one there.
        const u32 before = m_pLayers->GetLayerCount();
        slaLayerBitmap* added = m_pLayers->AddBitmapLayer("Relief", c.file, 0.5f, true);
        EXPECT_EQ(c.taken, added != nullptr);
        EXPECT_EQ(c.taken ? 0u : 1u, log.Count(oxLogType_ERROR));
        if (added)
        {
            // The second file goes to the Relief layer that exists already, and its counter is 1
            // again, not 2.
            EXPECT_EQ(1u, added->GetUseCounter());
            EXPECT_TRUE(added->GetNeedHorizontalFlip());
        }
        else
            EXPECT_EQ(before, m_pLayers->GetLayerCount());
    }
    // Nine of the ten layers were left when the scene loading took Relief away.
    EXPECT_EQ(1u, m_pLayers->GetLayerCount() - 9); // one Relief, given each file in turn

    tfRecordingLog log;
    // Noise is an array layer, so it is not turned into a bitmap layer: the call reports an assert
    // and gives null.
    EXPECT_EQ(nullptr, m_pLayers->AddBitmapLayer("Noise", "Data/x.dds", 0.0f, false));
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "invalid pointer!", "pNewLayer->GetClassType() == slaELayerType_BITMAP"));

    // Once the scene is made, a bitmap layer in use stays; one no longer used goes.
    m_pLayers->OnNotify(slaLayerManager::E_NOTIFY_SCENE_CREATED, 0, nullptr);
    EXPECT_NE(nullptr, m_pLayers->FindLayerByName("Relief"));
    // Clearing the use is what makes the difference between the two identical notifications around
    // this line.
    m_pLayers->FindLayerByName("Relief")->ResetUse();
    m_pLayers->OnNotify(slaLayerManager::E_NOTIFY_SCENE_CREATED, 0, nullptr);
    EXPECT_EQ(nullptr, m_pLayers->FindLayerByName("Relief"));
}

TEST_F(LayerManager, ComponentsFileTheirShapes)
{
    // A design file's LAYER section, read through its property paths.
    oxXML document;
    // Shape01 names a layer that exists and Shape02 one that does not. The second must not stop
    // the prototype from being made or the first shape from working.
    ASSERT_TRUE(document.Parse("<Building><Entity><Type>BUILDING</Type></Entity><Layer>"
                               "<Shape01><LayerName>NOISE</LayerName><Type>CIRCLE</Type><Radius>10</Radius>"
                               "<InfluenceConst>30</InfluenceConst></Shape01><Shape02><LayerName>Nowhere</LayerName>"
                               "<Type>ALLMAP</Type><InfluenceConst>1</InfluenceConst></Shape02></Layer></Building>"));
    ceEntityPrototype* prototype = m_pEntities->CreatePrototypeFromXML("#shaped", &document);
    ASSERT_NE(nullptr, prototype);
    ceEntity* entity = Building(prototype, 100.0f, 100.0f);
    // A building whose layer component has no shape, to show that the counter counts components
    // and not shapes.
    ceEntity* bare = Building(Prototype(nullptr), 0.0f, 0.0f);
    EXPECT_EQ(2u, m_pLayers->GetCoLayerCount()); // the shapeless one counts
    mpProperty* count = m_pLayers->GetProperty("LayerManager/NbCoLayer");
    ASSERT_NE(nullptr, count);
    slaLayerBase* noise = m_pLayers->FindLayerByName("NOISE");
    // The point asked for is the building's own position, the middle of its circle of radius 10,
    // where the shape gives its 30.
    EXPECT_EQ(30.0f, noise->GetValueAt(P3f(100.0f, 100.0f, 0.0f)));

    // Shaped prototypes are filed when a loaded scene has been created, and when a new
    // city scene (0) has been made; another scene's making leaves them.
    m_pLayers->OnNotify(slaLayerManager::E_NOTIFY_SCENE_CREATED, 0, nullptr);
    // Only the shaped prototype is filed; the one of the bare building is not, so the size is 1
    // with two buildings standing.
    ASSERT_EQ(1u, noise->GetShapedPrototypes().size());
    EXPECT_EQ(prototype, noise->GetShapedPrototypes()[0]);
    // Emptied by hand, so that whatever is in the list later was put there by the notification
    // that follows.
    noise->GetShapedPrototypes().clear();
    m_pLayers->OnNotify(slaLayerManager::E_NOTIFY_NEW_SCENE_MADE, 1, nullptr);
    EXPECT_TRUE(noise->GetShapedPrototypes().empty());
    m_pLayers->OnNotify(slaLayerManager::E_NOTIFY_NEW_SCENE_MADE, 0, nullptr);
    ASSERT_EQ(1u, noise->GetShapedPrototypes().size());
    EXPECT_EQ(prototype, noise->GetShapedPrototypes()[0]);
    // Once a load has resolved its pointers, the saved ids that named nothing go.
    noise->GetShapedPrototypes() = {nullptr, prototype, nullptr};
    m_pLayers->OnNotify(slaLayerManager::E_NOTIFY_POINTERS_RESOLVED, 0, nullptr);
    EXPECT_EQ((oxVector<ceEntityPrototype*>{prototype}), noise->GetShapedPrototypes());

    m_pEntities->DisableEntity(entity); // its components leave their managers
    // The shape leaves with the component: the same point falls from 30 to 0 at once, without a
    // refresh of the layer.
    EXPECT_EQ(0.0f, noise->GetValueAt(P3f(100.0f, 100.0f, 0.0f)));
    EXPECT_EQ(1u, m_pLayers->GetCoLayerCount());
    m_pEntities->DisableEntity(bare);
    EXPECT_EQ(0u, m_pLayers->GetCoLayerCount());
}

TEST_F(LayerManager, ChunksOfTheManagers)
{
    // The second argument is the scene, and 0 is the city. It decides whether the manager's chunk
    // holds any layers at all.
    cbSave save(E_SAVE_VERSION, 0);
    auto out = NewWriter();
    ASSERT_TRUE(m_pLayers->SceneSerialize(*out, save));
    tfExpectGolden(Golden("layer_manager_v2.bin"), BytesOf(*out));
    // The transport manager's chunk is written to a stream of its own, so each golden file covers
    // one manager's bytes.
    auto transport = NewWriter();
    ASSERT_TRUE(m_pLayers->GetTransportLayerManager()->SceneSerialize(*transport, save));
    tfExpectGolden(Golden("layer_transport_manager_v1.bin"), BytesOf(*transport));

    tfRecordingLog log;
    auto in = ReaderOf(*out);
    EXPECT_TRUE(m_pLayers->SceneSerialize(*in, save));
    // Ending exactly at the size shows that each layer's chunk was read to its end; whatever
    // follows in a save depends on it.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));

    // Version 1 (names only, then the transport manager's chunk 0) and version 0 (no
    // transport part): a stored layer that is gone is skipped, a kind is not checked.
    for (u16 version : {1, 0})
    {
        SCOPED_TRACE(version);
        auto old = NewWriter();
        {
            cbSerializeTag chunk(*old, version);
            // The old layout is a count, then the names one after another, then one chunk for each
            // name in the same order. The two chunks below must therefore stay in the order Gone,
            // NOISE.
            u32 count = 2;
            old->SerializeU32(count);
            oxFixedString gone("Gone"), noise("NOISE");
            gone.Serialize(*old);
            noise.Serialize(*old);
            {
                // Nothing can read this chunk, since its layer does not exist. It has to be passed
                // over by its length, or the chunk of NOISE would be read from the wrong place.
                cbSerializeTag layer(*old, 9);
                u32 junk = 1;
                old->SerializeU32(junk);
            }
            slaLayerBase* shapes = m_pLayers->FindLayerByName("NOISE");
            shapes->Serialize(*old, save);
            // Only version 1 has the transport manager's chunk after the layers. A version 0 chunk
            // ends here, and the reader must not look for more.
            if (version == 1)
            {
                cbSerializeTag manager(*old, 0);
                u32 word = 5;
                old->SerializeU32(word);
            }
        }
        auto read = ReaderOf(*old);
        EXPECT_TRUE(m_pLayers->SceneSerialize(*read, save));
        EXPECT_EQ(read->GetSize(), read->Tell());
    }

    // A chunk of a scene other than the city holds nothing.
    cbSave other(E_SAVE_VERSION, 3);
    auto empty = NewWriter();
    ASSERT_TRUE(m_pLayers->SceneSerialize(*empty, other));
    auto back = ReaderOf(*empty);
    EXPECT_TRUE(m_pLayers->SceneSerialize(*back, other));

    // A count past the chunk is refused.
    auto bad = NewWriter();
    {
        // The chunk ends right after its count, so none of the 100000 layers it announces can
        // follow.
        cbSerializeTag chunk(*bad, 2);
        u32 count = 100000;
        bad->SerializeU32(count);
    }
    auto worse = ReaderOf(*bad);
    EXPECT_FALSE(m_pLayers->SceneSerialize(*worse, save));
    // The refusal, and Relief's missing texture at each of the two re-initialisations.
    EXPECT_EQ(3u, log.Count(oxLogType_ERROR));
    EXPECT_TRUE(log.Has(oxLogType_ERROR, "Layer manager: 100000 layers run past the end of the chunk"));
}

namespace
{
// It builds on slaShapeTest and not on LayerManager, so no golden layers file is loaded first and
// each case starts the manager itself.
class LayerFileBudget : public slaShapeTest
{
protected:
    // A layers file of that many ARRAY layers of the default 1024 x 1024 grid, and one of
    // extra x 1 cells when extra is not 0.
    static std::string ArrayFile(u32 defaultGrids, u32 extra)
    {
        std::string text = "<Layers>";
        for (u32 i = 0; i < defaultGrids; ++i)
            text += "<Layer>Grid" + std::to_string(i) +
                    "<Type>ARRAY</Type><Display><RenderToTexture>0"
                    "</RenderToTexture></Display></Layer>";
        // The extra layer is extra cells wide and one high, so extra is exactly the number of
        // cells it adds.
        if (extra)
            text += "<Layer>Extra<Type>ARRAY</Type><Display><Width>" + std::to_string(extra) +
                    "</Width><Height>1</Height></Display></Layer>";
        return text + "</Layers>";
    }
};
} // namespace

TEST_F(LayerFileBudget, TheGridsOfAFileAreBoundedTogether)
{
    // The cases below are worked out from this budget, 32 x 1048576 = 33554432 cells. If it
    // changes, the test stops compiling instead of checking the wrong limit.
    static_assert(slaLayerManager::E_MAX_FILE_CELLS == 32u * 1024u * 1024u, "32 default grids fill the budget");
    // The process id in the folder's name keeps test runs going on at the same time from writing
    // over each other's file.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("layer_budget_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const struct
    {
        const char* what;
        std::string text; // empty: the shipped file
        u32 layers;       // kept
        u64 refusedCells; // 0: no refusal
    } cases[] = {
        {"the shipped file", "", 11, 0},
        {"32 default grids, the budget", ArrayFile(32, 0), 32, 0},
        {"one cell past it", ArrayFile(32, 1), 0, (32ull << 20) + 1},
        {"hundreds of default grids", ArrayFile(300, 0), 0, 300ull << 20},
    };
    for (const auto& c : cases)
    {
        std::string path = "Data/Config/Layers.cfg";
        if (!c.text.empty())
        {
            path = (folder / "Layers.cfg").string();
            // The stream is a temporary, closed at the end of this statement, so the file is
            // complete before Ignite reads it.
            std::ofstream(path) << c.text;
        }
        // Each case takes down the layers of the one before it, so the count checked below belongs
        // to this file alone.
        m_pLayers->Stop();
        m_pLayers->SetConfigFile(path.c_str());
        tfRecordingLog log;
        cmIgniteContext context;
        EXPECT_EQ(c.refusedCells == 0, m_pLayers->Ignite(context)) << c.what;
        EXPECT_EQ(c.layers, m_pLayers->GetLayerCount()) << c.what;
        // The total named is that of the whole file, not the sum at which the budget was passed:
        // 300 default grids are reported as 314572800 cells.
        const std::string error = "Layers file <" + path + ">: its grids hold " + std::to_string(c.refusedCells) +
                                  " cells, above the budget of 33554432; none of its layers is kept";
        EXPECT_EQ(c.refusedCells ? 1u : 0u, log.Count(oxLogType_ERROR, error.c_str())) << c.what;
        // The shipped file loads as it always did (made files lack the transport layers).
        if (c.text.empty())
        {
            EXPECT_EQ(0u, log.Count(oxLogType_ERROR)) << c.what;
        }
    }
    // The manager is stopped before the folder goes, as its last configured file is inside it.
    m_pLayers->Stop();
    std::filesystem::remove_all(folder);
}
