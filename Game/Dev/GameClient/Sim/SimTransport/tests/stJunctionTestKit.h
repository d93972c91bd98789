#pragma once
// A small road network for junction tests: line and junction pools, road
// prototype sections of chosen tile length, width and pavements, straight
// lines cut into equal sections, junctions, and line ends plugged into
// junctions through the connectors the way the network does it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "stTransportSection.h"

class stJunctionTestKit : public sbSimTest
{
protected:
    enum : u32
    {
        E_BEGIN = 0, // plug 0 of a line: its first section's start
        E_END = 1,   // plug 1: the end of its last section
    };

    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pKitWorld = std::make_unique<ceTestWorld>();
        m_pKitRoadSections = std::make_unique<ceTypedPrototypeSectionPool<stPsTransportLine>>();
        m_pKitRoadSections->SetName("TRANSPORTLINE");
        m_pKitRoadSections->SetElementName("TransportLine");
        m_pKitRoadSections->SetTypeId(2);
        m_pKitRoadSections->Init();
        m_pKitWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", 1);
        m_pKitWorld->AddPool<stCoTransportJunction>("STCOTRANSPORTJUNCTION", stCoTransportJunction::E_COMPONENT_TYPE);
        m_pKitRoad = AddRoadSection(40.0f, 20.0f, 5.0f, 5.0f);
    }

    void TearDown() override
    {
        // Junctions hold the lines' plugs: they go first.
        for (auto& junction : m_vKitJunctions)
            junction->OnDestroy();
        m_vKitJunctions.clear();
        for (auto& line : m_vKitLines)
            line->OnDestroy();
        m_vKitLines.clear();
        m_vKitRoads.clear();
        m_pKitRoad = nullptr;
        m_pKitRoadSections->Exit();
        m_pKitRoadSections.reset();
        m_pKitWorld.reset();
        sbSimTest::TearDown();
    }

    // A road prototype section: tile length dx, full width w, pavements on the
    // left (component 0) and right (component 1) of the line's direction.
    stPsTransportLine* AddRoadSection(f32 dx, f32 w, f32 leftPavement, f32 rightPavement)
    {
        auto road = std::make_unique<stPsTransportLine>();
        road->m_vDimension = P2f(dx, w);
        road->m_vPavementWidth = P2f(leftPavement, rightPavement);
        m_vKitRoads.push_back(std::move(road));
        return m_vKitRoads.back().get();
    }
    // The section new lines get unless one is given; 40 long, 20 wide, pavements 5.
    stPsTransportLine* GetDefaultRoad() const { return m_pKitRoad; }
    void SetDefaultRoad(stPsTransportLine* road) { m_pKitRoad = road; }

    // A line from a to b cut into `count` equal straight sections (cut and full
    // arrays alike), its begin plug at a facing away from b, its end plug at b.
    stCoTransportLine& MakeStraightLine(const P3f& a, const P3f& b, u32 count = 1, stPsTransportLine* road = nullptr)
    {
        auto line = std::make_unique<stCoTransportLine>();
        EXPECT_TRUE(line->OnCreate(nullptr, nullptr));
        line->SetPrototypeSection(road ? road : m_pKitRoad);
        const P2f flat(b.x - a.x, b.y - a.y);
        const f32 length = std::sqrt(flat.x * flat.x + flat.y * flat.y);
        const P2f d = length > 0.0f ? P2f(flat.x / length, flat.y / length) : P2f(1.0f, 0.0f);
        const P2f left(-d.y, d.x);
        const u32 n = count > 0 ? count : 1;
        oxVector<stTransportSection>& cut = line->EditSections(false);
        cut.clear();
        for (u32 i = 0; i < n; ++i)
        {
            const f32 f = (f32)i / (f32)n;
            stTransportSection s;
            s.SetStart(P3f(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f));
            s.SetDirection(d);
            s.SetBorder(left);
            s.SetBorderScale(1.0f);
            s.SetType(stETransportSectionType_NONE);
            s.SetLength(length / (f32)n);
            cut.push_back(s);
        }
        line->EditSections(true) = cut;
        stConnectorPlug* begin = line->GetPlug(E_BEGIN);
        stConnectorPlug* end = line->GetPlug(E_END);
        begin->SetPosition(a);
        begin->SetDirection(P2f(-d.x, -d.y));
        begin->SetSide(left);
        end->SetPosition(b);
        end->SetDirection(d);
        end->SetSide(left);
        m_vKitLines.push_back(std::move(line));
        return *m_vKitLines.back();
    }

    // A junction whose central plug stands at p.
    stCoTransportJunction& MakeJunction(const P3f& p)
    {
        auto junction = std::make_unique<stCoTransportJunction>();
        EXPECT_TRUE(junction->OnCreate(nullptr, nullptr));
        stConnectorJunction* connector = junction->GetJunctionConnector();
        EXPECT_NE(nullptr, connector);
        if (connector && connector->GetCentralPlug())
            connector->GetCentralPlug()->SetPosition(p);
        m_vKitJunctions.push_back(std::move(junction));
        return *m_vKitJunctions.back();
    }

    // Plugs the line's begin (E_BEGIN) or end (E_END) plug in at the junction's
    // central plug; the plug moves to the junction. Returns the plug.
    stConnectorPlug* PlugLineInto(stCoTransportLine& line, u32 end, stCoTransportJunction& junction)
    {
        stConnectorPlug* plug = line.GetPlug(end);
        stConnectorJunction* connector = junction.GetJunctionConnector();
        EXPECT_NE(nullptr, plug);
        EXPECT_NE(nullptr, connector);
        if (!plug || !connector)
            return plug;
        connector->AttachPlugTo(plug, connector->GetCentralPlug());
        return plug;
    }

    void UnplugLine(stCoTransportLine& line, u32 end, stCoTransportJunction& junction)
    {
        if (stConnectorJunction* connector = junction.GetJunctionConnector())
            connector->DetachPlug(line.GetPlug(end));
    }

    // A line from `from` to the junction (its end plugged in), or from the
    // junction to `to` (its begin plugged in).
    stCoTransportLine& MakeLineInto(stCoTransportJunction& junction, const P3f& from, u32 count = 1,
                                    stPsTransportLine* road = nullptr)
    {
        P3f centre;
        junction.GetCenter(centre);
        stCoTransportLine& line = MakeStraightLine(from, centre, count, road);
        PlugLineInto(line, E_END, junction);
        return line;
    }
    stCoTransportLine& MakeLineOutOf(stCoTransportJunction& junction, const P3f& to, u32 count = 1,
                                     stPsTransportLine* road = nullptr)
    {
        P3f centre;
        junction.GetCenter(centre);
        stCoTransportLine& line = MakeStraightLine(centre, to, count, road);
        PlugLineInto(line, E_BEGIN, junction);
        return line;
    }

    std::unique_ptr<ceTestWorld> m_pKitWorld;
    std::unique_ptr<ceTypedPrototypeSectionPool<stPsTransportLine>> m_pKitRoadSections;
    std::vector<std::unique_ptr<stPsTransportLine>> m_vKitRoads;
    stPsTransportLine* m_pKitRoad = nullptr;
    std::vector<std::unique_ptr<stCoTransportLine>> m_vKitLines;
    std::vector<std::unique_ptr<stCoTransportJunction>> m_vKitJunctions;
};
