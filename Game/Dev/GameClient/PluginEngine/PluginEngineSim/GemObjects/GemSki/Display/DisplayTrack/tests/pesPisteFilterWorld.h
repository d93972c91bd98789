#pragma once
// The piste filter tests' frame: the ski line tests' world with a track display
// manager, a shape manager, road lines (transport lines without ski line) and
// traffic-base tracks laid over a line's sections, each piece from the start of
// its section to its end.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dtrTrackManager.h"
#include "pesSkiLineWorld.h"
#include "pesTrackFilterSkiPisteBase.h"
#include "shManager.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackTraffic.h"

class pesPisteFilterTest : public pesSkiLineTest
{
protected:
    void SetUp() override
    {
        pesSkiLineTest::SetUp();
        m_pRoadPattern = m_pWorld->AddPattern("ROADLINE", {"STCOTRANSPORTLINE"});
        m_pTracks = std::make_unique<dtrTrackManager>();
        m_pShapes = std::make_unique<shManager>();
        m_oPiece.SetJunctions(&m_aPieceEnds[0], &m_aPieceEnds[1]);
        m_Log.m_Records.clear();
    }
    void TearDown() override
    {
        m_vTracks.clear();
        m_vEnds.clear();
        m_pTracks.reset();
        m_pShapes.reset();
        pesSkiLineTest::TearDown();
    }

    // A road with the sections and ends of the ski line's transport line.
    stCoTransportLine* NewRoadLike(pesCoSkiLine* ski)
    {
        stCoTransportLine* road = LineOf(NewEntity(m_pRoadPattern));
        const stCoTransportLine* line = LineOf(ski->GetEntity());
        road->SetPrototypeSection(m_pLinePrototype.get());
        road->EditSections(false) = line->GetSections(false);
        road->EditSections(true) = line->GetSections(true);
        road->GetPlug(0)->SetPosition(line->GetPlug(0)->GetPosition());
        road->GetPlug(1)->SetPosition(line->GetPlug(1)->GetPosition());
        return road;
    }
    // A track of the class given over every section of the line, with both ends.
    template <class Track = strTrackTrafficBase>
    strTrackBase* TrackOn(stCoTransportLine* line)
    {
        const f32 tile = line->GetDimension().x;
        m_aPieceEnds[1].SetLocalPos(tile, 0.0f, 0.0f);
        auto track = std::make_unique<Track>();
        track->Init(nullptr, line->GetLineConnector());
        f32 running = 0.0f;
        for (const stTransportSection& section : line->GetSections(false))
        {
            running += section.GetLength();
            track->AddSection(running, &m_oPiece);
        }
        for (u32 end = 0; end < 2; ++end)
        {
            auto junction = std::make_unique<strJunctionBase>();
            junction->Init(&m_aPieceEnds[end], line->GetLineConnector());
            junction->SetSection(end == 0 ? 0 : line->GetSectionCount() - 1);
            m_vEnds.push_back(std::move(junction));
        }
        track->SetJunctions(m_vEnds[m_vEnds.size() - 2].get(), m_vEnds.back().get());
        m_vTracks.push_back(std::move(track));
        return m_vTracks.back().get();
    }
    const std::vector<dtrTrackSegment>& Segments() { return m_pTracks->GetRenderer().GetSegments(); }
    // A filter of the class, registered under the name and so given the renderer.
    template <class Filter>
    Filter* Registered(const char* name)
    {
        auto filter = std::make_unique<Filter>();
        Filter* out = filter.get();
        EXPECT_TRUE(m_pTracks->RegisterFilter(name, std::move(filter)));
        return out;
    }

    static std::string Text(const P3f& p)
    {
        char buffer[96];
        std::snprintf(buffer, sizeof(buffer), "(%.3f, %.3f, %.3f)", p.x, p.y, p.z);
        return buffer;
    }
    static std::string Text(const dtrTrackSegment& s)
    {
        char buffer[96];
        std::snprintf(buffer, sizeof(buffer), " w %.2f %.2f c %08X %08X", s.m_fFirstWidth, s.m_fSecondWidth,
                      s.m_FirstColor.GetARGB(), s.m_SecondColor.GetARGB());
        return Text(s.m_vFirst) + " " + Text(s.m_vSecond) + buffer;
    }

    ceEntityPattern* m_pRoadPattern = nullptr;
    std::unique_ptr<dtrTrackManager> m_pTracks;
    std::unique_ptr<shManager> m_pShapes;
    strPsJunction m_aPieceEnds[2];
    strPsTrack m_oPiece;
    std::vector<std::unique_ptr<strTrackBase>> m_vTracks;
    std::vector<std::unique_ptr<strJunctionBase>> m_vEnds;
};
