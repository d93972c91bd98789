// The far-road level of detail: its cells' centres over a 4096-unit map, the cell of a position
// (the nearest border cell outside the map) and the far and very far flags of a camera, strictly
// beyond 2000 and 4000 units; its tiles, shared by sections of the same ground-level pieces
// (the source lists compared, not only their sum) and none for raised pieces only; its saved
// chunk is empty.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "dtLodTile.h"
#include "dtLodTransportManager.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshModel.h"
#include "dtRoadSectionSet.h"
#include "dtTransportManager.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntryLinear.h"

namespace
{
// Each test gets a fresh dtTransportManager, which owns the level-of-detail manager under test;
// m_pLod is borrowed from it and is valid only while m_pManager lives. The world of the network
// update is opened on demand by OpenRoad, so tests that need no road run without one.
class TransportLod : public sbSimTest, public stNetworkUpdateWorld
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pManager = std::make_unique<dtTransportManager>();
        m_pLod = m_pManager->GetLodManager();
    }
    void TearDown() override
    {
        // The manager goes first, while the world and the simulation set up by the base still
        // exist. m_pLod dangles from here on.
        m_pManager.reset();
        // m_bWorld holds the result of Open, so a test that never called OpenRoad, or whose Open
        // failed, closes nothing.
        if (m_bWorld)
            Close();
        sbSimTest::TearDown();
    }
    // A road from (0, 0) to (120, 0) built through the network update.
    stCoTransportLine* OpenRoad()
    {
        m_bWorld = Open();
        EXPECT_TRUE(m_bWorld);
        EXPECT_TRUE(Place(P3f(0, 0, 0), P3f(120, 0, 0)));
        // The line is looked up by the same two end points it was placed with; callers check it
        // for null before use.
        return LineAt(P3f(0, 0, 0), P3f(120, 0, 0));
    }
    std::unique_ptr<dtTransportManager> m_pManager;
    dtLodTransportManager* m_pLod = nullptr;
    bool m_bWorld = false;
};

// Height is fixed at 0 and the last two values have defaults, so two sources built here differ
// exactly in the arguments that differ.
dtLodTileSource Source(dtPsRoadMeshModel* model, f32 x, f32 y, f32 translation = 0.0f, bool revert = false)
{
    dtLodTileSource source;
    source.m_pModel = model;
    source.m_Position = P3f(x, y, 0.0f);
    source.m_fTextureTranslation = translation;
    source.m_bRevert = revert;
    return source;
}
} // namespace

// With 16 cells a side, the centre of column i is -2048 + 256 * i + 128: column 0 gives -1920,
// column 8 gives 128 and column 15 gives 1920. The way back is (x + 2048) / 256 rounded down, so 0
// falls in cell 8 and -0.5 (7.998) in cell 7, while x = 5000 (27.5) is held at 15. Not-a-number
// compares false with everything, so it needs a defined answer of its own: index 0 on that axis
// only.
TEST_F(TransportLod, CellsCoverTheMapCentredOnTheOrigin)
{
    // Without a scene manager the map keeps its default 4096 x 4096: cells of 256 units.
    EXPECT_FLOAT_EQ(-1920.0f, m_pLod->GetCell(0, 0).m_Centre.x);
    EXPECT_FLOAT_EQ(-1920.0f, m_pLod->GetCell(0, 0).m_Centre.y);
    EXPECT_FLOAT_EQ(1920.0f, m_pLod->GetCell(15, 0).m_Centre.x);
    EXPECT_FLOAT_EQ(128.0f, m_pLod->GetCell(0, 8).m_Centre.y);
    struct Case
    {
        const char* m_szName;
        P3f m_Position;
        u32 m_uX, m_uY;
    } cases[] = {
        {"the origin", P3f(0.0f, 0.0f, 0.0f), 8, 8},
        {"just below the origin", P3f(-0.5f, -0.5f, 0.0f), 7, 7},
        {"a corner cell", P3f(-2000.0f, 2000.0f, 0.0f), 0, 15},
        {"past every border", P3f(-1e6f, 1e6f, 0.0f), 0, 15},
        {"past the right border", P3f(5000.0f, 300.0f, 0.0f), 15, 9},
        {"not a number", P3f(std::nanf(""), 0.0f, 0.0f), 0, 8},
    };
    // Addresses are compared, not contents: the lookup by position has to return the stored cell
    // itself, whose flags UpdateCells changes.
    for (const Case& c : cases)
        EXPECT_EQ(&m_pLod->GetCell(c.m_uX, c.m_uY), m_pLod->GetCell(c.m_Position)) << c.m_szName;
}

// The distance is measured in three dimensions, so height alone makes a cell far. The last case is
// about 4243 units away (the root of 3000² + 3000²), though neither axis alone passes 4000. Very
// far implies far.
TEST_F(TransportLod, CellsAreFarStrictlyBeyond2000AndVeryFarBeyond4000)
{
    // The centre of cell (8, 8) is at x = y = 128, so adding 2000 or 4000 is exact in floating
    // point and the two "exactly" cases really test the strict comparison.
    const P3f centre = m_pLod->GetCell(8, 8).m_Centre;
    struct Case
    {
        const char* m_szName;
        P3f m_Offset;
        bool m_bFar, m_bVeryFar;
    } cases[] = {
        {"at the centre", P3f(0.0f, 0.0f, 0.0f), false, false},
        {"exactly 2000 away", P3f(2000.0f, 0.0f, 0.0f), false, false},
        {"just past 2000", P3f(0.0f, 2000.5f, 0.0f), true, false},
        {"2000 above", P3f(0.0f, 0.0f, 2001.0f), true, false},
        {"exactly 4000 away", P3f(0.0f, 4000.0f, 0.0f), true, false},
        {"past 4000", P3f(3000.0f, 3000.0f, 0.0f), true, true},
    };
    for (const Case& c : cases)
    {
        // The same cells serve every case, so a flag set by one case must be taken back by the
        // next when it no longer applies.
        m_pLod->UpdateCells(P3f(centre.x + c.m_Offset.x, centre.y + c.m_Offset.y, centre.z + c.m_Offset.z));
        EXPECT_EQ(c.m_bFar, m_pLod->GetCell(8, 8).m_bFar) << c.m_szName;
        EXPECT_EQ(c.m_bVeryFar, m_pLod->GetCell(8, 8).m_bVeryFar) << c.m_szName;
    }
    // A rebuild clears the flags.
    m_pLod->RebuildCells();
    EXPECT_FALSE(m_pLod->GetCell(8, 8).m_bFar);
    EXPECT_FALSE(m_pLod->GetCell(8, 8).m_bVeryFar);
}

// The same SceneSerialize call saves or loads, depending on the stream given to the cbSave. The
// bytes written are pinned exactly, since saved scenes depend on them.
TEST_F(TransportLod, TheSavedChunkIsEmptyAndSkippedWhateverItHolds)
{
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    ASSERT_TRUE(m_pLod->SceneSerialize(*out, save));
    const std::vector<u8> bytes = BytesOf(*out);
    EXPECT_EQ((std::vector<u8>{0, 0, 0, 3}), bytes);
    // A chunk that holds bytes after all is read to its end.
    auto longer = NewWriter();
    {
        // The tag lives in a scope of its own, so it is destroyed before the bytes are taken from
        // the writer.
        cbSerializeTag tag(*longer, 0);
        u32 junk = 7;
        longer->SerializeU32(junk);
    }
    const std::vector<u8> held = BytesOf(*longer);
    auto in = ReaderOf(held.data(), (u32)held.size());
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    EXPECT_TRUE(m_pLod->SceneSerialize(*in, load));
    // Standing at the end of the stream shows that the four junk bytes were consumed; otherwise
    // whatever follows the chunk in a scene would be read from the wrong place.
    EXPECT_EQ(in->GetSize(), in->Tell());
}

TEST_F(TransportLod, IdenticalSourcesShareATileAndAnyChangedValueGivesANewOne)
{
    dtPsRoadMeshModel way, kerb;
    const P2f size(40.0f, 20.0f);
    const oxVector<dtLodTileSource> base = {Source(&way, 0.0f, 0.0f), Source(&kerb, 0.0f, 7.5f, 0.25f)};
    dtLodTile* tile = m_pLod->GetOrCreateTile(base, size);
    ASSERT_NE(nullptr, tile);
    // The copy has its own storage, so finding the same tile shows that the lookup goes by the
    // values in the list and not by its address.
    EXPECT_EQ(tile, m_pLod->GetOrCreateTile(oxVector<dtLodTileSource>(base), size)) << "a copy of the same list";
    struct Case
    {
        const char* m_szWhat;
        oxVector<dtLodTileSource> m_vSources;
        P2f m_Size;
    } cases[] = {
        {"a moved piece", {Source(&way, 0.0f, 0.5f), Source(&kerb, 0.0f, 7.5f, 0.25f)}, size},
        {"another texture translation", {Source(&way, 0.0f, 0.0f), Source(&kerb, 0.0f, 7.5f, 0.5f)}, size},
        {"a reverted piece", {Source(&way, 0.0f, 0.0f, 0.0f, true), Source(&kerb, 0.0f, 7.5f, 0.25f)}, size},
        {"another model", {Source(&kerb, 0.0f, 0.0f), Source(&kerb, 0.0f, 7.5f, 0.25f)}, size},
        {"another size", base, P2f(40.0f, 16.0f)},
        {"one piece fewer", {Source(&way, 0.0f, 0.0f)}, size},
    };
    // Each new tile is compared with all the earlier ones, not just with the first, so two changed
    // lists that wrongly shared a tile would be noticed too.
    std::vector<dtLodTile*> made{tile};
    for (const Case& c : cases)
    {
        dtLodTile* other = m_pLod->GetOrCreateTile(c.m_vSources, c.m_Size);
        ASSERT_NE(nullptr, other) << c.m_szWhat;
        for (const dtLodTile* before : made)
            EXPECT_NE(before, other) << c.m_szWhat;
        made.push_back(other);
    }
    // Seven tiles: the base and one for each of the six cases. The repeated request for the base
    // list added none.
    EXPECT_EQ(made.size(), m_pLod->GetTiles().size());
    EXPECT_EQ(made, std::vector<dtLodTile*>(m_pLod->GetTiles().begin(), m_pLod->GetTiles().end()))
        << "kept in creation order";
}

// The key is only a first filter: a match must still be confirmed by comparing the sources, or one
// section would show another's far geometry.
TEST_F(TransportLod, TwoListsWithTheSameSumAreTwoTiles)
{
    dtPsRoadMeshModel way;
    // x and y exchanged: the words summed are the same, the far geometry is not.
    const oxVector<dtLodTileSource> first = {Source(&way, 1.0f, 2.0f)};
    const oxVector<dtLodTileSource> second = {Source(&way, 2.0f, 1.0f)};
    const P2f size(40.0f, 20.0f);
    // A precondition of the test: if the key ever took the order of the values into account, these
    // two lists would no longer collide and the checks below would prove nothing.
    ASSERT_EQ(dtLodTile::s_ComputeKey(first, size), dtLodTile::s_ComputeKey(second, size));
    dtLodTile* a = m_pLod->GetOrCreateTile(first, size);
    dtLodTile* b = m_pLod->GetOrCreateTile(second, size);
    EXPECT_NE(a, b);
    // Asked again once both tiles exist, each list must find its own tile although both have the
    // same key.
    EXPECT_EQ(a, m_pLod->GetOrCreateTile(first, size));
    EXPECT_EQ(b, m_pLod->GetOrCreateTile(second, size));
    // Without a texture to draw into, neither has a rectangle: their quads are not drawn.
    EXPECT_FALSE(a->IsPlaced());
    EXPECT_TRUE(m_pLod->AreTilesDirty()) << "drawn once there is a texture";
    // Stop destroys them.
    m_pLod->Stop();
    EXPECT_TRUE(m_pLod->GetTiles().empty());
}

TEST_F(TransportLod, OnlyRaisedPiecesGiveNoTile)
{
    stCoTransportLine* line = OpenRoad();
    ASSERT_NE(nullptr, line);
    struct Case
    {
        const char* m_szWhat;
        std::vector<const char*> m_vModels;
        bool m_bTile;
    } cases[] = {
        {"a bridge span", {"Data/Gfx/Road/r_br_span_10x40.sgbin"}, false},
        {"a bridge span and a tunnel mouth",
         {"Data/Gfx/Road/r_br_span_10x40.sgbin", "Data/Gfx/Road/r_tn_mouth_10x40.sgbin"},
         false},
        {"a bridge span beside a carriageway",
         {"Data/Gfx/Road/r_br_span_10x40.sgbin", "Data/Gfx/Road/r_wy_twolanes_10x40.sgbin"},
         true},
    };
    for (const Case& c : cases)
    {
        std::vector<std::unique_ptr<sltLayoutEntryLinear>> entries;
        std::vector<std::unique_ptr<sltLayoutEntryBinding>> bindings;
        oxVector<sltLayoutEntryBinding*> objects;
        for (const char* model : c.m_vModels)
        {
            entries.push_back(std::make_unique<sltLayoutEntryLinear>());
            // The model is given by path, and its name alone separates the raised kinds (r_br,
            // r_tn) from the ground-level r_wy.
            entries.back()->SetModel(oxString(model));
            bindings.push_back(std::make_unique<sltLayoutEntryBinding>());
            bindings.back()->Bind(nullptr, entries.back().get());
            objects.push_back(bindings.back().get());
        }
        // Declared after the entries and bindings, so it is destroyed before the objects it was
        // built from.
        dtRoadSectionSet set;
        set.Build(1, *line, objects);
        // Every piece gets an instance, raised or not; being raised only keeps a piece out of the
        // far tile.
        EXPECT_EQ(c.m_vModels.size(), set.GetInstances().size()) << c.m_szWhat;
        EXPECT_EQ(c.m_bTile, set.GetLodQuad().GetTile() != nullptr) << c.m_szWhat;
        if (c.m_bTile)
        {
            // Asserted rather than expected, because the next line reads element 0.
            ASSERT_EQ(1u, set.GetLodQuad().GetTile()->GetSources().size()) << "only the carriageway";
            EXPECT_TRUE(set.GetLodQuad().GetTile()->GetSources()[0].m_pModel->IsGroundLevel());
        }
    }
}

// A preview section is entered in both lists and a null section in neither: three calls leave two
// far sections, one of them a preview.
TEST_F(TransportLod, FarSectionsAreKeptForOneFrame)
{
    dtRoadLodQuad ground, preview;
    m_pLod->AddFarSection(&ground, false);
    m_pLod->AddFarSection(&preview, true);
    m_pLod->AddFarSection(nullptr, true);
    EXPECT_EQ(2u, m_pLod->GetFarSections().size());
    ASSERT_EQ(1u, m_pLod->GetPreviewFarSections().size());
    EXPECT_EQ(&preview, m_pLod->GetPreviewFarSections()[0]);
    // The frame is cleared through the transport manager, which has to pass it on to its
    // level-of-detail manager. The lists hold plain pointers to the sections, so they must not
    // outlast the frame.
    m_pManager->ClearFrame();
    EXPECT_TRUE(m_pLod->GetFarSections().empty());
    EXPECT_TRUE(m_pLod->GetPreviewFarSections().empty());
}
