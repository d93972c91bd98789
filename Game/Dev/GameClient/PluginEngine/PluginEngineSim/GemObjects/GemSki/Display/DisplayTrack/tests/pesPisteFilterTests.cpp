// The piste filters against the recorded segments and polylines: level colours,
// the colour filters' entity pass and track walk, the slope filters' polylines,
// what is not a ski line, and the line that is not kept past a call.
#include <gtest/gtest.h>

#include <functional>

#include "pesPisteFilterWorld.h"

namespace
{
// Gives the shared fixture the suite name of the tests below.
class PisteFilter : public pesPisteFilterTest
{};

typedef std::function<f32(f32, f32)> pesTestField;

// Ground heights over x and y. kDown falls by half a unit per unit of x, so x = 100 lies at -50.
// kUp rises the same way, which makes a line laid towards greater x one that is skied against its
// own direction.
const pesTestField kFlat = [](f32, f32) { return 0.0f; };
const pesTestField kDown = [](f32 x, f32) { return -0.5f * x; };
const pesTestField kUp = [](f32 x, f32) { return 0.5f * x; };
// Slope fields. The number behind each is the slope times 2.55, as in 60 * 2.55 = 153, and the
// word is the level that results.
const pesTestField kRed = [](f32, f32) { return 60.0f; };    // 153: Red
const pesTestField kSteep = [](f32, f32) { return 90.0f; };  // 229.5: Black
const pesTestField kGentle = [](f32, f32) { return 25.0f; }; // 63.75: Blue

// Packs a colour into one number, so that a comparison covers all four channels, alpha included.
u32 Argb(u8 r, u8 g, u8 b, u8 a) { return mgColor(r, g, b, a).GetARGB(); }
} // namespace

// The levels are held as plain integers so that values outside the four pistes, such as -1 and the
// count, can be cast and passed in. They must fall through to grey.
TEST(PisteFilterColours, EachLevelHasItsColourAndAnythingElseIsGrey)
{
    const struct
    {
        s32 m_iLevel;
        u32 m_uArgb;
    } rows[] = {
        {pesESkiLevel_Green, Argb(64, 255, 64, 255)},
        {pesESkiLevel_Blue, Argb(64, 64, 255, 255)},
        {pesESkiLevel_Red, Argb(255, 64, 64, 255)},
        {pesESkiLevel_Black, Argb(0, 0, 0, 255)},
        {pesESkiLevel_Revert, Argb(128, 128, 128, 255)},
        {pesESkiLevel_COUNT, Argb(128, 128, 128, 255)},
        {-1, Argb(128, 128, 128, 255)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.m_uArgb, pesTrackFilterSkiPisteBase::GetLevelColor((pesESkiLevel)row.m_iLevel).GetARGB())
            << row.m_iLevel;
    // Built directly, with no setter called and no manager involved, so these are the defaults a
    // filter starts from. It counts as disabled here.
    pesTrackFilterSkiPisteSlope slope;
    EXPECT_EQ(10.0f, slope.GetWidth());
    EXPECT_EQ(0.25f, slope.GetHeightOffset());
    EXPECT_FALSE(slope.IsLight());
    EXPECT_EQ(nullptr, slope.GetCoSkiLine());
    EXPECT_FALSE(slope.IsEnabled());
}

// Runs the colour, slope and light slope filters over the same line. They agree except on a revert
// line, where the colour filter shows the level in the skied direction and the slope filters show
// grey for the raw level.
TEST_F(PisteFilter, LinesAreDrawnInTheColourOfTheirLevel)
{
    const struct
    {
        const char* m_szCase;
        pesTestField m_fnHeight;
        pesTestField m_fnSlope;
        u32 m_uColour;     // the colour filters: the level in the skied direction
        u32 m_uSlope;      // the slope filter: the raw level
        u32 m_uSlopeLight; // the light slope filter
    } rows[] = {
        {"a revert line: its revert level, grey on the slope filters", kUp, kSteep, Argb(0, 0, 0, 255),
         Argb(128, 128, 128, 255), Argb(128, 128, 128, 80)},
        {"a black line: opaque black, alpha 80 when light", kDown, kSteep, Argb(0, 0, 0, 255), Argb(0, 0, 0, 255),
         Argb(0, 0, 0, 80)},
        {"a red line", kDown, kRed, Argb(255, 64, 64, 255), Argb(255, 64, 64, 255), Argb(255, 64, 64, 80)},
        {"a blue line", kDown, kGentle, Argb(64, 64, 255, 255), Argb(64, 64, 255, 255), Argb(64, 64, 255, 80)},
        {"a level line", kFlat, kFlat, Argb(64, 255, 64, 255), Argb(64, 255, 64, 255), Argb(64, 255, 64, 80)},
    };
    // The filters are registered once and used for every row, so anything one row left behind in
    // them would show in the next.
    auto* colour = Registered<pesTrackFilterSkiPisteColor>("colour");
    auto* slope = Registered<pesTrackFilterSkiPisteSlope>("slope");
    auto* light = Registered<pesTrackFilterSkiPisteSlope>("light");
    light->SetLight(true);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Height and slope are set before the line is made, so that it is built and refreshed on
        // this row's ground.
        m_fnHeight = row.m_fnHeight;
        SetSlope(row.m_fnSlope);
        pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}, {200, 0}});
        strTrackBase* track = TrackOn(LineOf(ski->GetEntity()));
        // Drops what the previous row recorded; the segment and strip checks below hold for one
        // row alone.
        m_pTracks->GetRenderer().Clear();
        m_pShapes->ClearStrips();

        // The entity pass refreshes the levels first, then draws both sections.
        colour->ApplyToEntity(track);
        // Three points make two sections, and each gives one segment.
        ASSERT_EQ(2u, (u32)Segments().size());
        // The track walk draws both pieces again in the same colour.
        EXPECT_EQ(1, colour->ApplyToTrack(track));
        // Two segments from the entity pass and two from the walk. The walk itself returned 1, so
        // its result is not the number of pieces drawn.
        ASSERT_EQ(4u, (u32)Segments().size());
        for (const dtrTrackSegment& s : Segments())
        {
            EXPECT_EQ(row.m_uColour, s.m_FirstColor.GetARGB());
            EXPECT_EQ(row.m_uColour, s.m_SecondColor.GetARGB());
            EXPECT_EQ(10.0f, s.m_fFirstWidth);
        }
        slope->ApplyToEntity(track);
        light->ApplyToEntity(track);
        // Strips are kept by colour, and alpha is part of the key. The opaque and the light strip
        // of one line therefore have separate entries.
        const auto& lines = m_pShapes->GetStripMap();
        // Has to stop the test on failure, because the at() calls further down throw for a missing
        // colour.
        ASSERT_EQ(1u, (u32)lines.count(mgColor::FromARGB(row.m_uSlope)));
        ASSERT_EQ(1u, (u32)lines.count(mgColor::FromARGB(row.m_uSlopeLight)));
        // The polyline is the transport line's: each section's start, then the end point.
        oxVector<P3f> expected;
        LineOf(ski->GetEntity())->GetPolyline(expected);
        ASSERT_EQ(3u, (u32)expected.size());
        // The strip must equal the transport line's own polyline point for point, with no lift
        // added.
        EXPECT_EQ(expected, lines.at(mgColor::FromARGB(row.m_uSlope))[0]);
        EXPECT_EQ(expected, lines.at(mgColor::FromARGB(row.m_uSlopeLight))[0]);
        EXPECT_EQ(nullptr, colour->GetCoSkiLine());
    }
    // The predicate accepts every record, so this asks for an empty log after all rows: a normal
    // pass reports nothing.
    EXPECT_EQ(0, m_Log.CountIf([](const tfRecordingLog::Record&) { return true; }));
}

// Checks that width and height offset reach the segments, using the values of the two colour rows
// in k_aPesPisteFilters. The wide pair runs first, so the narrow pair also proves that the earlier
// settings don't stick.
TEST_F(PisteFilter, WideFiltersDrawWiderAndHigher)
{
    const struct
    {
        const char* m_szCase;
        f32 m_fWidth;
        f32 m_fOffset;
    } rows[] = {{"SkiPisteColorWide", 30.0f, 1.8f}, {"SkiPisteColor", 10.0f, 0.25f}};
    m_fnHeight = kDown;
    SetSlope(kRed);
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}, {200, 0}});
    strTrackBase* track = TrackOn(LineOf(ski->GetEntity()));
    // The unlifted points of the track.
    P3f points[3];
    // Each section is 100 long, so the distances 0, 100 and 200 give the three section ends. At
    // 100 the height is -0.5 * 100 = -50.
    for (u32 i = 0; i < 3; ++i)
        track->ComputePosition(100.0f * (f32)i, &points[i], nullptr, false);
    auto* filter = Registered<pesTrackFilterSkiPisteColor>("wide");
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        filter->SetWidth(row.m_fWidth);
        filter->SetHeightOffset(row.m_fOffset);
        m_pTracks->GetRenderer().Clear();
        filter->ApplyToEntity(track);
        ASSERT_EQ(2u, (u32)Segments().size());
        for (u32 k = 0; k < 2; ++k)
        {
            const dtrTrackSegment& s = Segments()[k];
            EXPECT_EQ(row.m_fWidth, s.m_fFirstWidth);
            EXPECT_EQ(row.m_fWidth, s.m_fSecondWidth);
            // Only z is raised: for the wide row the middle point moves from about -50 to -48.2.
            // Point k + 1 is the end of segment k and the start of the next, so the two segments
            // must meet.
            EXPECT_EQ(P3f(points[k].x, points[k].y, points[k].z + row.m_fOffset), s.m_vFirst) << k;
            EXPECT_EQ(P3f(points[k + 1].x, points[k + 1].y, points[k + 1].z + row.m_fOffset), s.m_vSecond) << k;
        }
    }
    // The points follow the descending terrain.
    EXPECT_NEAR(-50.0f, points[1].z, 1e-3f);
}

// Switches single sections off to see where the next segment starts: at the last drawn end if
// there is one, otherwise at the skipped section's own end.
TEST_F(PisteFilter, ASectionNotFlaggedAsTrackIsSkippedAndTheNextJoinsTheLastDrawn)
{
    m_fnHeight = kDown;
    SetSlope(kRed);
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
    stCoTransportLine* line = LineOf(ski->GetEntity());
    strTrackBase* track = TrackOn(line);
    auto* filter = Registered<pesTrackFilterSkiPisteColor>("colour");
    filter->ApplyToEntity(track);
    ASSERT_EQ(3u, (u32)Segments().size());
    // A copy, because the recording is cleared and filled again while these three segments remain
    // the reference.
    const std::vector<dtrTrackSegment> all = Segments();
    m_pTracks->GetRenderer().Clear();
    // With the middle section off, the second segment has to run from 100 to 300, across the gap.
    line->GetSection(1)->SetActive(false);
    filter->ApplyToEntity(track);
    ASSERT_EQ(2u, (u32)Segments().size());
    EXPECT_EQ(all[0].m_vFirst, Segments()[0].m_vFirst);
    EXPECT_EQ(all[0].m_vSecond, Segments()[0].m_vSecond);
    // The third section starts where the first ended.
    EXPECT_EQ(all[0].m_vSecond, Segments()[1].m_vFirst);
    EXPECT_EQ(all[2].m_vSecond, Segments()[1].m_vSecond);
    // The first section skipped: the drawing starts at the second.
    m_pTracks->GetRenderer().Clear();
    // Switched on again, so that in this part only the first section is missing.
    line->GetSection(1)->SetActive(true);
    line->GetSection(0)->SetActive(false);
    filter->ApplyToEntity(track);
    ASSERT_EQ(2u, (u32)Segments().size());
    // Nothing was drawn before it, so the start comes from the end of section 0, at distance 100,
    // and not from the start of the track.
    EXPECT_EQ(all[1].m_vFirst, Segments()[0].m_vFirst);
    EXPECT_EQ(all[2].m_vSecond, Segments()[1].m_vSecond);
}

// Covers the three ways to be refused: an owner without a ski line, a track of the wrong class on
// a real ski line, and a null track. None of them may draw, report or leave a line set.
TEST_F(PisteFilter, WhatIsNoSkiLineDrawsNothingAndLeavesTheLineNull)
{
    SetSlope(kRed);
    m_fnHeight = kDown;
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}, {200, 0}});
    stCoTransportLine* road = NewRoadLike(ski);
    const struct
    {
        const char* m_szCase;
        strTrackBase* m_pTrack;
    } rows[] = {
        {"a road's track", TrackOn(road)},
        {"a track of a ski line that is not traffic-base", TrackOn<strTrackBase>(LineOf(ski->GetEntity()))},
        {"no track", nullptr},
    };
    auto* colour = Registered<pesTrackFilterSkiPisteColor>("colour");
    auto* slope = Registered<pesTrackFilterSkiPisteSlope>("slope");
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The casts give both list entries one type, which the braced list needs, and the calls
        // still reach each class's own overrides.
        for (pesTrackFilterSkiPisteBase* filter :
             {(pesTrackFilterSkiPisteBase*)colour, (pesTrackFilterSkiPisteBase*)slope})
        {
            // Zero is the result for a refused track, against 1 for a walked one.
            EXPECT_EQ(0, filter->ApplyToTrack(row.m_pTrack));
            EXPECT_EQ(nullptr, filter->GetCoSkiLine());
            filter->ApplyToEntity(row.m_pTrack);
            EXPECT_EQ(nullptr, filter->GetCoSkiLine());
        }
    }
    // Checked once after all rows. Segments are what the colour filter would leave and strips what
    // the slope filter would, so both recordings have to be empty.
    EXPECT_TRUE(Segments().empty());
    EXPECT_TRUE(m_pShapes->GetStripMap().empty());
    EXPECT_EQ(0, m_Log.CountIf([](const tfRecordingLog::Record&) { return true; }));
}

// The slope filter has no ComputeSegment of its own. A track walk therefore uses the default
// segment, magenta and 0.5 wide, and takes neither the level colour nor the width of 10 from the
// filter.
TEST_F(PisteFilter, TheSlopeFiltersWalkInMagentaAndReportSegmentsWithoutLine)
{
    SetSlope(kRed);
    m_fnHeight = kDown;
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}, {200, 0}});
    strTrackBase* track = TrackOn(LineOf(ski->GetEntity()));
    auto* slope = Registered<pesTrackFilterSkiPisteSlope>("slope");
    EXPECT_EQ(1, slope->ApplyToTrack(track));
    ASSERT_EQ(2u, (u32)Segments().size());
    for (const dtrTrackSegment& s : Segments())
    {
        EXPECT_EQ(Argb(255, 0, 255, 255), s.m_FirstColor.GetARGB());
        EXPECT_EQ(0.5f, s.m_fFirstWidth);
    }
    // A walk sets the line and passes a traffic-base track, so neither condition is reported.
    EXPECT_EQ(0, m_Log.CountIf([](const tfRecordingLog::Record&) { return true; }));
    // Called outside a walk, a segment reports the missing line (and a missing track) but is drawn.
    slope->ComputeSegment(nullptr, 0, P3f(0, 0, 0), P3f(1, 0, 0));
    // Two segments from the walk and one from the direct call, which draws in spite of its
    // reports.
    EXPECT_EQ(3u, (u32)Segments().size());
    // The order is fixed by the code: the track is checked first, the line second.
    ASSERT_EQ(2u, (u32)m_Log.m_Records.size());
    EXPECT_EQ("_pTrack->IsClassCompatible(strETrackClassType_TRAFFICBASE)", m_Log.m_Records[0].m_sCondition);
    EXPECT_EQ("m_pCoSkiLine != NULL", m_Log.m_Records[1].m_sCondition);
    EXPECT_EQ("DISPLAY", m_Log.m_Records[1].m_sModule);
}

// The counterpart of the slope case above: here a segment without a line is reported but not
// drawn, since the colour filter has no level to take its colour from.
TEST_F(PisteFilter, TheLineIsNotKeptPastTheEntityPass)
{
    SetSlope(kRed);
    m_fnHeight = kDown;
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}, {200, 0}});
    strTrackBase* track = TrackOn(LineOf(ski->GetEntity()));
    auto* colour = Registered<pesTrackFilterSkiPisteColor>("colour");
    colour->ApplyToEntity(track);
    EXPECT_EQ(2u, (u32)Segments().size());
    EXPECT_EQ(nullptr, colour->GetCoSkiLine());
    // A later segment (the line may be gone by then) is reported and not drawn.
    colour->ComputeSegment(track, 0, P3f(0, 0, 0), P3f(1, 0, 0));
    EXPECT_EQ(2u, (u32)Segments().size());
    // One record and not two, because the colour filter's ComputeSegment checks the line alone and
    // doesn't look at the track.
    ASSERT_EQ(1u, (u32)m_Log.m_Records.size());
    EXPECT_EQ("m_pCoSkiLine != NULL", m_Log.m_Records[0].m_sCondition);
    EXPECT_EQ("precondition", m_Log.m_Records[0].m_sText);
    EXPECT_EQ("DISPLAY", m_Log.m_Records[0].m_sModule);
}

// Makes the two section counts differ and expects the smaller one to limit the walk, so that no
// record past the end is asked for.
TEST_F(PisteFilter, ARefreshThatStoppedWalksTheShorterCount)
{
    SetSlope(kRed);
    m_fnHeight = kDown;
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}});
    stCoTransportLine* line = LineOf(ski->GetEntity());
    strTrackBase* track = TrackOn(line);
    // Refreshed while the slope layer still exists, so the four ski sections of the five points
    // are in place before the layer goes.
    ski->Refresh();
    ASSERT_EQ(4u, (u32)ski->GetSkiSections().size());
    // Without the slope layer the refresh stops: four ski sections, two records.
    m_pLayers->RemoveLayer(pesCoSkiLine::s_szSlopeLayer);
    ASSERT_EQ(nullptr, m_pLayers->FindLayerByName(pesCoSkiLine::s_szSlopeLayer));
    // Cuts the transport line to two records while the ski line keeps four sections, so the walk
    // covers min(4, 2) = 2.
    line->EditSections(false).resize(2);
    auto* colour = Registered<pesTrackFilterSkiPisteColor>("colour");
    colour->ApplyToEntity(track);
    // Still four: the refresh inside the entity pass stopped before it could match the sections to
    // the two records.
    EXPECT_EQ(4u, (u32)ski->GetSkiSections().size());
    EXPECT_EQ(2u, (u32)Segments().size());
    EXPECT_EQ(nullptr, colour->GetCoSkiLine());
}
