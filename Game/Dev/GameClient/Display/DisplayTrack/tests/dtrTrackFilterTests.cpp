// The track display's least forms: filters by registered name, the current
// filter, the renderer filter's track walk and default segment, and the
// segment renderer's record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "dtrTrackFilterRenderer.h"
#include "dtrTrackManager.h"
#include "shManager.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackTraffic.h"

namespace
{
// Counts the slot calls and keeps the pieces handed to ComputeSegment.
class CountingFilter : public dtrTrackFilterRenderer
{
public:
    // Notes the piece and its track before calling the base method, so a piece is counted even
    // where the base draws nothing. The row that walks three pieces and draws none depends on this
    // order.
    void ComputeSegment(strTrackBase* track, s32 piece, const P3f& first, const P3f& second) override
    {
        m_vPieces.push_back(piece);
        m_vTracks.push_back(track);
        dtrTrackFilterRenderer::ComputeSegment(track, piece, first, second);
    }
    // Counts without calling the base hook; the entity pass calls it, the track walk does not add
    // to it.
    void OnCollectionElement(strTrackBase*) override { ++m_iElements; }
    std::vector<s32> m_vPieces;
    std::vector<strTrackBase*> m_vTracks;
    s32 m_iElements = 0;
};

// A track of three pieces from (0,0,0) over (10,0,1) and (20,5,2) to (30,5,3),
// with both ends unless told otherwise.
class TrackWalk : public testing::Test
{
protected:
    void SetUp() override
    {
        const P3f points[4] = {P3f(0, 0, 0), P3f(10, 0, 1), P3f(20, 5, 2), P3f(30, 5, 3)};
        for (u32 i = 0; i < 4; ++i)
            m_aPoints[i].SetLocalPos(points[i].x, points[i].y, points[i].z);
        f32 running = 0.0f;
        for (u32 k = 0; k < 3; ++k)
        {
            // Piece k runs from point k to point k + 1, so neighbouring pieces share a junction,
            // and the tests work out the expected ends from the same two indices.
            m_aPieces[k].SetJunctions(&m_aPoints[k], &m_aPoints[k + 1]);
            // The sections get a running total, 10, 20 and 30, not the length of each piece.
            running += 10.0f;
            m_oTrack.AddSection(running, &m_aPieces[k]);
        }
        // The ends are made ready here but not joined to the track. A test has to call Close() for
        // that, which leaves the open track as the starting state.
        m_aEnds[0].Init(nullptr, nullptr);
        m_aEnds[1].Init(nullptr, nullptr);
    }
    void Close() { m_oTrack.SetJunctions(&m_aEnds[0], &m_aEnds[1]); }

    strPsJunction m_aPoints[4];
    strPsTrack m_aPieces[3];
    strJunctionBase m_aEnds[2];
    strTrackTrafficBase m_oTrack;
    dtrTrackRenderer m_oRenderer;
};
} // namespace

TEST_F(TrackWalk, EveryPieceOfATrackWithBothEndsIsDrawnLiftedInMagenta)
{
    const struct
    {
        const char* m_szCase;
        bool m_bClosed;
        bool m_bRenderer;
        bool m_bEnabled;
        // What ApplyToTrack returns, and also whether pieces 0, 1 and 2 are expected. It is kept
        // apart from the segment count because a track can be walked (1) while nothing is drawn
        // (0).
        s32 m_iRan;
        u32 m_uSegments;
    } rows[] = {
        {"both ends, renderer", true, true, true, 1, 3},
        {"an open end: no walk", false, true, true, 0, 0},
        {"never registered: walked, nothing drawn", true, false, true, 1, 0},
        {"renderer disabled: nothing drawn", true, true, false, 1, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Track and renderer are shared by the rows. Without this reset the open-end row would
        // still have the ends joined by the row before it, and the segment counts would add up.
        m_oTrack.ClearJunctions();
        if (row.m_bClosed)
            Close();
        m_oRenderer.Clear();
        m_oRenderer.SetEnabled(row.m_bEnabled);
        // A new filter for each row starts with empty records and no renderer, which the
        // unregistered row needs.
        CountingFilter filter;
        filter.SetHeightOffset(0.5f);
        if (row.m_bRenderer)
            filter.SetRenderer(&m_oRenderer);
        EXPECT_EQ(row.m_iRan, filter.ApplyToTrack(&m_oTrack));
        EXPECT_EQ(row.m_iRan ? std::vector<s32>({0, 1, 2}) : std::vector<s32>(), filter.m_vPieces);
        // An ASSERT, since the loop below indexes the list up to this count and a shorter list
        // would be read past its end.
        ASSERT_EQ(row.m_uSegments, (u32)m_oRenderer.GetSegments().size());
        for (u32 k = 0; k < row.m_uSegments; ++k)
        {
            const dtrTrackSegment& s = m_oRenderer.GetSegments()[k];
            const P3f a = m_aPoints[k].GetLocalPos();
            const P3f b = m_aPoints[k + 1].GetLocalPos();
            // The offset raises z alone: piece 1, from (10,0,1) to (20,5,2), is drawn from
            // (10,0,1.5) to (20,5,2.5).
            EXPECT_EQ(P3f(a.x, a.y, a.z + 0.5f), s.m_vFirst) << k;
            EXPECT_EQ(P3f(b.x, b.y, b.z + 0.5f), s.m_vSecond) << k;
            EXPECT_EQ(0.5f, s.m_fFirstWidth);
            EXPECT_EQ(0.5f, s.m_fSecondWidth);
            EXPECT_EQ(mgColor(255, 0, 255, 255).GetARGB(), s.m_FirstColor.GetARGB());
            EXPECT_EQ(mgColor(255, 0, 255, 255).GetARGB(), s.m_SecondColor.GetARGB());
        }
    }
    // The line texture was taken by the first segment drawn and stays.
    EXPECT_STREQ(dtrTrackRenderer::s_szLineTexture, m_oRenderer.GetTextureName());
    EXPECT_STREQ("", dtrTrackRenderer().GetTextureName());
}

TEST_F(TrackWalk, CollectionsGoThroughTheEntityPassAndListsThroughTheTrackWalk)
{
    Close();
    CountingFilter filter;
    filter.SetRenderer(&m_oRenderer);
    // The same track twice: duplicates are not folded, so two entries of three pieces give six
    // segments.
    const oxVector<strTrackBase*> tracks = {&m_oTrack, &m_oTrack};
    filter.ApplyToCollection(tracks);
    // The default entity pass draws nothing and calls the element hook once per track.
    EXPECT_EQ(2, filter.m_iElements);
    // Checked before the second pass, as both passes draw into one renderer and nothing clears it
    // between them.
    EXPECT_TRUE(m_oRenderer.GetSegments().empty());
    filter.ApplyToTracks(tracks);
    EXPECT_EQ(6u, (u32)m_oRenderer.GetSegments().size());
    EXPECT_EQ(std::vector<strTrackBase*>(6, &m_oTrack), filter.m_vTracks);
}

TEST(TrackManager, FiltersByNameAndTheCurrentFilter)
{
    // Placed ahead of the manager so that it is there for the refusals. The count of exactly three
    // records below also shows that the two accepted registrations log nothing.
    tfRecordingLog log;
    dtrTrackManager manager;
    auto first = std::make_unique<CountingFilter>();
    auto second = std::make_unique<CountingFilter>();
    // The plain pointers are taken before the moves below empty the unique pointers. They are not
    // used again once "A" is unregistered.
    CountingFilter* a = first.get();
    CountingFilter* b = second.get();
    EXPECT_FALSE(a->IsEnabled());
    EXPECT_EQ(0.25f, a->GetHeightOffset());
    EXPECT_EQ(nullptr, a->GetRenderer());
    ASSERT_TRUE(manager.RegisterFilter("A", std::move(first)));
    ASSERT_TRUE(manager.RegisterFilter("B", std::move(second)));
    EXPECT_EQ(&manager.GetRenderer(), a->GetRenderer());
    EXPECT_EQ(&manager.GetRenderer(), b->GetRenderer());
    // A taken name, an empty name or no filter is refused and logged.
    EXPECT_FALSE(manager.RegisterFilter("A", std::make_unique<CountingFilter>()));
    EXPECT_FALSE(manager.RegisterFilter("", std::make_unique<CountingFilter>()));
    EXPECT_FALSE(manager.RegisterFilter("C", nullptr));
    ASSERT_EQ(3u, (u32)log.m_Records.size());
    EXPECT_EQ("Track filter <A> is already registered", log.m_Records[0].m_sText);
    EXPECT_EQ(oxLogType_ERROR, log.m_Records[0].m_iType);
    // The three refused calls left the list as it was.
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), manager.GetFilterNames());
    EXPECT_EQ(a, manager.FindFilter("A"));

    // The rows run in order and share the manager's state. The unknown name is refused and must
    // leave B, chosen by the row before, current and enabled. The last row makes A current again,
    // which the removal check after the loop needs.
    const struct
    {
        const char* m_szName;
        bool m_bAccepted;
        CountingFilter* m_pCurrent;
        bool m_bAEnabled;
        bool m_bBEnabled;
    } rows[] = {
        {"A", true, a, true, false},       {"B", true, b, false, true}, {"nothing", false, b, false, true},
        {"", true, nullptr, false, false}, {"A", true, a, true, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        EXPECT_EQ(row.m_bAccepted, manager.SetCurrentFilter(row.m_szName));
        EXPECT_EQ(row.m_pCurrent, manager.GetCurrentFilter());
        EXPECT_EQ(row.m_bAEnabled, a->IsEnabled());
        EXPECT_EQ(row.m_bBEnabled, b->IsEnabled());
    }
    // Removing the current filter clears it; an unknown name removes nothing.
    EXPECT_TRUE(manager.UnregisterFilter("A"));
    EXPECT_EQ(nullptr, manager.GetCurrentFilter());
    EXPECT_FALSE(manager.UnregisterFilter("A"));
    EXPECT_EQ(1u, manager.GetFilterCount());
    manager.UnregisterAll();
    EXPECT_EQ(0u, manager.GetFilterCount());
}

TEST(ShapeManager, KeepsCopiesOfThePolylinesPerColour)
{
    shManager shapes;
    oxVector<P3f> line = {P3f(0, 0, 0), P3f(1, 2, 3)};
    shapes.AddStrip(mgColor(1, 2, 3, 80), line);
    // The line grows after it was handed over. The first strip must still have two points and the
    // second three, which holds only if the manager keeps its own copies.
    line.push_back(P3f(4, 5, 6));
    shapes.AddStrip(mgColor(1, 2, 3, 80), line);
    // The same red, green and blue with another alpha: alpha is part of the key, so this strip
    // opens a second entry and the first keeps its two.
    shapes.AddStrip(mgColor(1, 2, 3, 255), line);
    ASSERT_EQ(2u, (u32)shapes.GetStripMap().size());
    const auto& light = shapes.GetStripMap().at(mgColor(1, 2, 3, 80));
    ASSERT_EQ(2u, (u32)light.size());
    EXPECT_EQ(2u, (u32)light[0].size());
    EXPECT_EQ(3u, (u32)light[1].size());
    shapes.ClearStrips();
    EXPECT_TRUE(shapes.GetStripMap().empty());
}
