// The track display's filter switching, its built-in filters and its frame: the activation
// order of SetCurrentFilter, the traffic filter's layer hand-over and suppression, the
// track-of-type filter's class and vehicle tests, and removal of the current filter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../Sim/SimTrack/tests/strTrackTestWorld.h"
#include "dtrPathRenderer.h"
#include "dtrTrackFilterRenderer.h"
#include "dtrTrackFilters.h"
#include "dtrTrackManager.h"
#include "smtMetaJunction.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackParams.h"
#include "strTrackTraffic.h"

namespace
{
// Keeps every activation call, as "name+" or "name-", in one journal shared by the filters.
class JournalFilter : public dtrTrackFilterRenderer
{
public:
    // The journal is held by reference and must outlive the filter, so the tests declare it before
    // the manager that owns the filters.
    JournalFilter(const char* name, std::vector<std::string>& journal) : m_Journal(journal) { m_sName = name; }
    void SetActive(bool active) override { m_Journal.push_back(m_sName + (active ? "+" : "-")); }
    void Update() override { m_Journal.push_back(m_sName + ":Update"); }
    // The track is never looked at, which lets the tests pass a list holding a null track.
    void OnCollectionElement(strTrackBase*) override { m_Journal.push_back(m_sName + ":Element"); }
    void SetSuppressed(bool suppressed) { m_bSuppressed = suppressed; }
    std::string m_sName;
    std::vector<std::string>& m_Journal;
};

// One straight track of one piece from (0,0,0) to (10,0,0) whose class and vehicle type the
// test chooses.
template <class Track>
struct FilterTrack
{
    // Builds from the inside out: points, then the piece with its parameters, then the track's
    // section and ends. The piece and track are handed addresses of this object's own members, so
    // an instance has to stay where it was built.
    explicit FilterTrack(s32 vehicleType)
    {
        m_aPoints[0].SetLocalPos(0, 0, 0);
        m_aPoints[1].SetLocalPos(10, 0, 0);
        strTrackVehicleParams vehicle;
        vehicle.m_iVehicleType = vehicleType;
        m_Params.m_vVehicles.push_back(vehicle);
        m_Piece.SetJunctions(&m_aPoints[0], &m_aPoints[1]);
        m_Piece.SetParams(&m_Params);
        // The section length equals the distance between the two points, 0 to 10 along x.
        m_Track.AddSection(10.0f, &m_Piece);
        m_aEnds[0].Init(nullptr, nullptr);
        m_aEnds[1].Init(nullptr, nullptr);
        m_Track.SetJunctions(&m_aEnds[0], &m_aEnds[1]);
    }
    // Declaration order matters: the track is destroyed first, then the ends, the piece, the
    // parameters and the points, so users go before what they point to.
    strPsJunction m_aPoints[2];
    strTrackParams m_Params;
    strPsTrack m_Piece;
    strJunctionBase m_aEnds[2];
    Track m_Track;
};

// Fixture with a running track world and an ignited display manager, for the tests that need real
// vehicle types and the built-in filters.
class TrackDisplay : public strTrackTestWorld
{
protected:
    void SetUp() override
    {
        strTrackTestWorld::SetUp();
        // Vehicle types are loaded before the display ignites, since its "Traffic" filter is
        // expected to hold the pedestrian type's index from then on.
        LoadTags(kVehicleTags);
        StartTracks("");
        m_pDisplay = std::make_unique<dtrTrackManager>();
        ASSERT_TRUE(m_pDisplay->Init());
        ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    }
    void TearDown() override
    {
        // The display is stopped and released before the track world it works on is torn down.
        if (m_pDisplay)
        {
            m_pDisplay->Stop();
            m_pDisplay->Exit();
        }
        m_pDisplay.reset();
        strTrackTestWorld::TearDown();
    }
    // Returns a reference to the renderer's live list, so it shows whatever was drawn since the
    // last Clear.
    const std::vector<dtrTrackSegment>& Segments() { return m_pDisplay->GetRenderer().GetSegments(); }

    std::unique_ptr<dtrTrackManager> m_pDisplay;
};
} // namespace

TEST(TrackFilterSwitch, ActivationCallsFollowTheCurrentFilter)
{
    // Declared before the manager, and so destroyed after it and its filters.
    std::vector<std::string> journal;
    dtrTrackManager manager;
    ASSERT_TRUE(manager.RegisterFilter("A", std::make_unique<JournalFilter>("A", journal)));
    ASSERT_TRUE(manager.RegisterFilter("B", std::make_unique<JournalFilter>("B", journal)));
    const struct
    {
        const char* m_szCase;
        const char* m_szName;
        std::vector<std::string> m_vCalls;
        const char* m_szCurrent;
    } rows[] = {
        {"empty name, no current filter: nothing", "", {}, nullptr},
        {"first selection", "A", {"A+"}, "A"},
        {"the current one again: off then on", "A", {"A-", "A+"}, "A"},
        {"another one", "B", {"A-", "B+"}, "B"},
        {"unknown name: unchanged", "C", {}, "B"},
        {"empty name with a current filter: off", "", {"B-"}, nullptr},
    };
    // All rows run on one manager, and each starts from the filter the row before left current.
    // Selecting "A" again gives "A-", "A+" only because the second row made it current, so the
    // rows can't be reordered freely.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        journal.clear();
        manager.SetCurrentFilter(row.m_szName);
        EXPECT_EQ(row.m_vCalls, journal);
        // A null name in the row means that no filter may be current; otherwise the current filter
        // must be the very object registered under that name.
        EXPECT_EQ(row.m_szCurrent ? manager.FindFilter(row.m_szCurrent) : nullptr, manager.GetCurrentFilter());
    }
}

TEST(TrackFilterSwitch, RemovingTheCurrentFilterClearsItBeforeItGoes)
{
    std::vector<std::string> journal;
    dtrTrackManager manager;
    ASSERT_TRUE(manager.RegisterFilter("A", std::make_unique<JournalFilter>("A", journal)));
    manager.SetCurrentFilter("A");
    // Drops the "A+" of the selection, so that the journal holds just what the removal causes.
    journal.clear();
    ASSERT_TRUE(manager.UnregisterFilter("A"));
    EXPECT_EQ(std::vector<std::string>{"A-"}, journal);
    EXPECT_EQ(nullptr, manager.GetCurrentFilter());
    // The frame and the per-entity pass after the removal touch no filter (freed memory would
    // show under the address sanitizer).
    journal.clear();
    manager.Render(nullptr);
    manager.ApplyToDisplayedEntity(oxVector<strTrackBase*>{nullptr});
    EXPECT_TRUE(journal.empty());
}

TEST(TrackFilterSwitch, TheEntityPassSkipsASuppressedFilterAndTheFrameUpdatesTheCurrentOne)
{
    std::vector<std::string> journal;
    dtrTrackManager manager;
    auto owned = std::make_unique<JournalFilter>("A", journal);
    // The raw pointer is taken before the move empties the unique_ptr. It stays usable while the
    // manager keeps the filter registered.
    JournalFilter* filter = owned.get();
    ASSERT_TRUE(manager.RegisterFilter("A", std::move(owned)));
    // One null entry is enough to trigger the element hook once, as the journal filter ignores its
    // argument.
    const oxVector<strTrackBase*> tracks = {nullptr};
    manager.ApplyToDisplayedEntity(tracks);
    EXPECT_TRUE(journal.empty()) << "no current filter";
    manager.SetCurrentFilter("A");
    journal.clear();
    manager.ApplyToDisplayedEntity(tracks);
    manager.Render(nullptr);
    filter->SetSuppressed(true);
    manager.ApplyToDisplayedEntity(tracks);
    // One element call and one update come from before the suppression. Had the last pass reached
    // the filter, a second "A:Element" would follow.
    EXPECT_EQ((std::vector<std::string>{"A:Element", "A:Update"}), journal);
}

TEST_F(TrackDisplay, IgnitionRegistersTheThreeBuiltInFiltersWithNoneCurrent)
{
    // The comparison is on vectors, so the order of the names counts too.
    EXPECT_EQ((std::vector<std::string>{"TrafficFilter", "Traffic", "Paths"}), m_pDisplay->GetFilterNames());
    EXPECT_EQ(nullptr, m_pDisplay->GetCurrentFilter());
    const struct
    {
        const char* m_szRegistered;
        const char* m_szOwnName;
        f32 m_fWidth;
    } rows[] = {
        {"TrafficFilter", "TrafficFilter", 3.0f},
        {"Traffic", "TrackOfTypeTrafficFilter", 0.5f},
        {"Paths", "PathsFilter", 0.65f},
    };
    // The name a filter is registered under and the name it reports are separate: looking up
    // "Traffic" finds the filter that calls itself "TrackOfTypeTrafficFilter".
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szRegistered);
        dtrTrackFilterBase* filter = m_pDisplay->FindFilter(row.m_szRegistered);
        ASSERT_NE(nullptr, filter);
        EXPECT_STREQ(row.m_szOwnName, filter->GetName().c_str());
        EXPECT_EQ(row.m_fWidth, filter->GetSegmentWidth());
        EXPECT_EQ(&m_pDisplay->GetRenderer(), filter->GetRenderer());
    }
    auto* traffic = dynamic_cast<dtrTrackFilterTrackOfType*>(m_pDisplay->FindFilter("Traffic"));
    ASSERT_NE(nullptr, traffic);
    // The type filter only selects tracks and passes them on to the traffic filter. That is why
    // its own width of 0.5 never shows up in the drawn lines, which are 3 wide.
    EXPECT_EQ(m_pDisplay->GetTrafficFilter(), traffic->GetDelegate());
    const u32 pedestrian = m_pTracks->GetVehicleTypeId("Pedestrian", false);
    // An index below the count proves the name is a known type, so the comparison below can't
    // match on a "not found" value.
    ASSERT_LT(pedestrian, m_pTracks->GetVehicleTypeCount());
    EXPECT_EQ(oxVector<u32>{pedestrian}, traffic->GetExcludedVehicleTypes());
}

TEST_F(TrackDisplay, TrafficDrawsTheTrafficTracksButNeverThePedestrianOnes)
{
    const s32 car = (s32)m_pTracks->GetVehicleTypeId("Car", false);
    const s32 pedestrian = (s32)m_pTracks->GetVehicleTypeId("Pedestrian", false);
    // The three tracks share one geometry and differ in vehicle type or track class alone, so each
    // undrawn row fails exactly one of the filter's two tests.
    FilterTrack<strTrackTraffic> road(car);
    FilterTrack<strTrackTraffic> walk(pedestrian);
    FilterTrack<strTrackTrafficBase> plainLane(car);
    ASSERT_TRUE(m_pDisplay->SetCurrentFilter("Traffic"));
    const struct
    {
        const char* m_szCase;
        strTrackBase* m_pTrack;
        u32 m_uSegments;
    } rows[] = {
        {"a car road of class TRAFFIC", &road.m_Track, 1},
        {"a pedestrian track of class TRAFFIC", &walk.m_Track, 0},
        {"a car lane of the base traffic class only", &plainLane.m_Track, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_pDisplay->GetRenderer().Clear();
        // Goes straight to the current filter's ApplyToTracks. The manager's pass over a track
        // list uses the element hook, through which the traffic filter draws nothing.
        m_pDisplay->GetCurrentFilter()->ApplyToTracks(oxVector<strTrackBase*>{row.m_pTrack});
        // Fatal on mismatch, because the loop below checks nothing when the list is empty.
        ASSERT_EQ(row.m_uSegments, (u32)Segments().size());
        for (const dtrTrackSegment& s : Segments())
        {
            EXPECT_EQ(3.0f, s.m_fFirstWidth) << "drawn by the traffic filter";
            // The track's far end (10,0,0), raised by 0.25.
            EXPECT_EQ(P3f(10, 0, 0.25f), s.m_vSecond);
        }
    }
}

TEST_F(TrackDisplay, ATrafficFilterWhoseTracksAreOffIsSuppressedAfterItsUpdate)
{
    dtrTrackFilterTraffic* traffic = m_pDisplay->GetTrafficFilter();
    ASSERT_NE(nullptr, traffic);
    ASSERT_TRUE(m_pDisplay->SetCurrentFilter("Traffic"));
    // The traffic filter isn't the current one itself; the call reaches it as the delegate of
    // "Traffic".
    EXPECT_TRUE(traffic->IsRefreshPending()) << "becoming current (through the delegating filter) asks a refresh";
    const struct
    {
        const char* m_szCase;
        bool m_bDisplay;
        bool m_bSuppressed;
    } rows[] = {
        {"the camera turns the tracks off", false, true},
        {"and on again", true, false},
    };
    const s32 car = (s32)m_pTracks->GetVehicleTypeId("Car", false);
    FilterTrack<strTrackTraffic> road(car);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Only records the wish. The applied state and the suppression change when the frame below
        // runs the update.
        traffic->SetDisplayTrafficTrack(row.m_bDisplay);
        // Has effect in the first row alone. In the second the filter is still suppressed from the
        // row before, so the condition is switched off there.
        EXPECT_FALSE(row.m_bSuppressed && m_pDisplay->GetCurrentFilter()->IsSuppressed()) << "not before Update";
        // The frame updates the current filter, and through it the traffic filter, which clears
        // the pending refresh.
        m_pDisplay->Render(nullptr);
        EXPECT_FALSE(traffic->IsRefreshPending());
        EXPECT_EQ(row.m_bDisplay, traffic->IsTrafficTrackApplied());
        // Asked of the current filter, not of the traffic filter: the delegating filter has to
        // report its delegate's suppression.
        EXPECT_EQ(row.m_bSuppressed, m_pDisplay->GetCurrentFilter()->IsSuppressed());
        m_pDisplay->GetRenderer().Clear();
        // The per-entity pass goes through the element hook, which the traffic filter leaves
        // empty; the suppressed filter is not even asked.
        m_pDisplay->ApplyToDisplayedEntity(oxVector<strTrackBase*>{&road.m_Track});
        EXPECT_TRUE(Segments().empty());
    }
}

TEST_F(TrackDisplay, ThePathVehicleTypeIsTheIndexOfTheNameOrNone)
{
    const struct
    {
        const char* m_szName;
        s32 m_iExpected;
    } rows[] = {
        {"Bus", (s32)m_pTracks->GetVehicleTypeId("Bus", false)},
        {"Hovercraft", -1},
        {"Car", (s32)m_pTracks->GetVehicleTypeId("Car", false)},
    };
    // The unknown name stands between two known ones, which shows that it replaces the earlier
    // index with -1 and that a later known name replaces the -1.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        m_pDisplay->SetPathVehicleType(row.m_szName);
        ASSERT_NE(nullptr, m_pDisplay->GetPathRenderer());
        EXPECT_EQ(row.m_iExpected, m_pDisplay->GetPathRenderer()->GetVehicleType());
    }
}

TEST_F(TrackDisplay, ThePathFilterDrawsAPathAsLinesAndNothingWithoutARenderer)
{
    auto* paths = dynamic_cast<dtrTrackFilterPath*>(m_pDisplay->FindFilter("Paths"));
    ASSERT_NE(nullptr, paths);
    // The path nodes keep the addresses of these junctions, so the array is declared before the
    // path and outlives it.
    smtMetaJunction junctions[3];
    stPath path;
    for (smtMetaJunction& junction : junctions)
    {
        stPathNode2 node;
        node.m_pJunction = &junction;
        path.GetNodeList().push_back(node);
    }
    const struct
    {
        const char* m_szCase;
        u32 m_uNodes;
        bool m_bRenderer;
        u32 m_uLines;
        u32 m_uAsserts;
    } rows[] = {
        {"three nodes: two lines", 3, true, 2, 0},
        {"one node: none", 1, true, 0, 0},
        {"no renderer: the precondition, nothing drawn", 3, false, 0, 1},
    };
    // Never registered with the manager, so it has no renderer.
    dtrTrackFilterPath lone;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The log is emptied for each row, so the assert count at the end covers this row's
        // DrawPath alone.
        m_Log.Clear();
        m_pDisplay->GetRenderer().Clear();
        // Shrinks the path to one node for the second row. Growing it again for the third appends
        // default nodes without the junctions set above, which is enough there because nothing
        // gets drawn. A further row that draws would have to refill them.
        path.GetNodeList().resize(row.m_uNodes);
        (row.m_bRenderer ? *paths : lone).DrawPath(path, 0.25f, mgColor(5, 6, 7, 255));
        // A line joins two neighbouring nodes, so n nodes give n - 1 lines: three give two, one
        // gives none.
        ASSERT_EQ(row.m_uLines, (u32)Segments().size());
        for (const dtrTrackSegment& s : Segments())
        {
            EXPECT_EQ(0.65f, s.m_fFirstWidth);
            EXPECT_EQ(0.25f, s.m_fTextureV);
            // Compared as one packed value, so alpha is checked along with the three colour parts.
            EXPECT_EQ(mgColor(5, 6, 7, 255).GetARGB(), s.m_SecondColor.GetARGB());
            EXPECT_EQ(0.25f, s.m_vFirst.z) << "lifted by the height offset";
        }
        // Matches the assert by its condition text, so rewording that condition in the filter
        // means changing it here as well.
        EXPECT_EQ(row.m_uAsserts, m_Log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ASSERT && r.m_sCondition == "m_pRenderer != NULL";
        }));
    }
}
