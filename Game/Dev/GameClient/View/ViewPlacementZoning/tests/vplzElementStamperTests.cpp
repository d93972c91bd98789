// The element stamper: which table entry each added element receives, by
// creation order or by id, and what the chained variant passes on.
#include <gtest/gtest.h>

#include <vector>

#include "ssfPlanarMesh.h"
#include "ssfPlanarMeshFactory.h"
#include "vplzElementStamper.h"

namespace
{
void* Word(uintptr_t value) { return reinterpret_cast<void*>(value); }

// Counts what reaches it and may veto creations.
struct CountingListener : ssfPlanarMeshListener
{
    bool OnVertex(s32 code, ssfPlanarVertex*) override { return Note(code); }
    bool OnEdge(s32 code, ssfPlanarEdge*) override { return Note(code); }
    bool OnFace(s32 code, ssfPlanarFace*) override { return Note(code); }
    bool Note(s32 code)
    {
        m_vCodes.push_back(code);
        return m_bAnswer;
    }
    std::vector<s32> m_vCodes;
    bool m_bAnswer = true;
};

const void* const kUntouched = Word(0xEE);
} // namespace

// Events in the order listed; each row names the word every element ends up
// with. Vertices and edges interleave so each kind's counter stands alone.
TEST(ElementStamper, TablesByCreationOrder)
{
    const vplzElementStamper::Table vertexWords = {Word(11), Word(12)};
    const vplzElementStamper::Table edgeWords = {Word(21), Word(22), Word(23)};
    const struct
    {
        const char* label;
        const vplzElementStamper::Table* vertexTable;
        std::vector<const void*> vertexWords; // of vertices 0..3, created one before each edge
        std::vector<const void*> edgeWords;   // of edges 0..3
        u32 vertexCount;                      // counter after the four ONADDED vertices
    } rows[] = {
        {"n-th of a kind takes entry n-1, past the table the word stays",
         &vertexWords,
         {Word(11), Word(12), kUntouched, kUntouched},
         {Word(21), Word(22), Word(23), kUntouched},
         4},
        {"a null table leaves the kind while its counter advances",
         nullptr,
         {kUntouched, kUntouched, kUntouched, kUntouched},
         {Word(21), Word(22), Word(23), kUntouched},
         4},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplzElementStamper stamper;
        ASSERT_TRUE(stamper.Init(false, row.vertexTable, &edgeWords, nullptr));
        ssfPlanarVertex vertices[4];
        ssfPlanarEdge edges[4];
        for (int i = 0; i < 4; ++i)
        {
            vertices[i].m_pData = const_cast<void*>(kUntouched);
            edges[i].m_pData = const_cast<void*>(kUntouched);
            vertices[i].m_uId = 7; // ids are not read in this mode
            edges[i].m_uId = 7;
            // Only ONADDED stamps; the others neither stamp nor count.
            for (s32 code : {vplzEMeshEventType_ONADDING, vplzEMeshEventType_ONMODIFYING, vplzEMeshEventType_ONMODIFIED,
                             vplzEMeshEventType_ONREMOVING})
            {
                EXPECT_TRUE(stamper.OnVertexEvent(code, &vertices[i]));
                EXPECT_TRUE(stamper.OnEdgeEvent(code, &edges[i]));
            }
            EXPECT_TRUE(stamper.OnVertexEvent(vplzEMeshEventType_ONADDED, &vertices[i]));
            EXPECT_TRUE(stamper.OnEdgeEvent(vplzEMeshEventType_ONADDED, &edges[i]));
        }
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(row.vertexWords[(size_t)i], vertices[i].m_pData) << "vertex " << i;
            EXPECT_EQ(row.edgeWords[(size_t)i], edges[i].m_pData) << "edge " << i;
        }
        EXPECT_EQ(row.vertexCount, stamper.GetVertexCount());
        EXPECT_EQ(4u, stamper.GetEdgeCount());
        EXPECT_EQ(0u, stamper.GetFaceCount());
    }
}

// By id: the entry at the element's id; an id past the table, or no element,
// stamps nothing and no counter moves.
TEST(ElementStamper, TablesByElementId)
{
    const vplzElementStamper::Table faceWords = {Word(31), Word(32), Word(33)};
    const struct
    {
        u32 id;
        const void* word;
    } rows[] = {{2, Word(33)}, {0, Word(31)}, {3, kUntouched}, {0xFFFFFFFFu, kUntouched}};
    vplzElementStamper stamper;
    ASSERT_TRUE(stamper.Init(true, nullptr, nullptr, &faceWords));
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.id);
        ssfPlanarFace face;
        face.m_uId = row.id;
        face.m_pData = const_cast<void*>(kUntouched);
        EXPECT_TRUE(stamper.OnFaceEvent(vplzEMeshEventType_ONADDED, &face));
        EXPECT_EQ(row.word, face.m_pData);
    }
    EXPECT_TRUE(stamper.OnFaceEvent(vplzEMeshEventType_ONADDED, nullptr));
    EXPECT_EQ(0u, stamper.GetFaceCount());
}

// Through a real mesh: a square's four edges take the four words in the
// order the mesh adds them, and the chained listener sees every event while
// its veto does not change the stamper's answer.
TEST(ElementStamper, ChainedOnMesh)
{
    ssfPlanarMeshFactory factory;
    ASSERT_TRUE(factory.Init());
    ASSERT_TRUE(factory.Ignite());
    const vplzElementStamper::Table edgeWords = {Word(1), Word(2), Word(3), Word(4)};
    const vplzElementStamper::Table faceWords = {Word(9)};
    const struct
    {
        const char* label;
        bool chained;
        bool nextAnswer;
    } rows[] = {{"no next listener", false, true}, {"next answers true", true, true}, {"next vetoes", true, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        ssfPlanarMesh mesh(&factory);
        CountingListener next;
        next.m_bAnswer = row.nextAnswer;
        vplzChainedElementStamper stamper;
        ASSERT_TRUE(stamper.Init(false, nullptr, &edgeWords, &faceWords));
        if (row.chained)
            stamper.SetNext(&next);
        ASSERT_TRUE(mesh.AddPolygon({P2f(0.f, 0.f), P2f(0.f, 5.f), P2f(5.f, 5.f), P2f(5.f, 0.f)}, &stamper));
        ASSERT_EQ(4u, mesh.GetEdgeCount());
        for (u32 i = 0; i < 4; ++i)
            EXPECT_EQ(Word(i + 1), mesh.GetEdge(i)->m_pData);
        EXPECT_EQ(Word(9), mesh.GetFace(0)->m_pData);
        EXPECT_EQ(4u, stamper.GetVertexCount());
        // One face, four vertices, four edges: a before and an after each.
        EXPECT_EQ(row.chained ? 18u : 0u, next.m_vCodes.size());
    }
}
