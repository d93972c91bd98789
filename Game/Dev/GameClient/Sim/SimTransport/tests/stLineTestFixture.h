#pragma once
// The frame of the transport line tests: a world holding the line pool, one
// line prototype section shared by every line, and straight lines along x
// built from a short table of section starts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"

// One section of a test line: where it starts along x, its height, its type
// and its border scale (the border itself runs straight across).
struct stLineSectionRow
{
    f32 x;
    f32 z;
    stETransportSectionType type;
    f32 borderScale = 1.0f;
};

class stLineTestFixture : public sbSimTest
{
protected:
    static constexpr stETransportSectionType N = stETransportSectionType_NONE;

    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_oSectionPool.SetName("TRANSPORTLINE");
        m_oSectionPool.SetElementName("TransportLine");
        m_oSectionPool.SetTypeId(2);
        m_oSectionPool.Init();
        m_pWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", 1);
        m_pPrototype = std::make_unique<stPsTransportLine>();
    }
    void TearDown() override
    {
        m_vLines.clear();
        m_pPrototype.reset();
        m_oSectionPool.Exit();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }

    // A created line without sections, on the shared prototype section.
    stCoTransportLine& Blank()
    {
        auto line = std::make_unique<stCoTransportLine>();
        EXPECT_TRUE(line->OnCreate(nullptr, nullptr));
        line->SetPrototypeSection(m_pPrototype.get());
        m_vLines.push_back(std::move(line));
        return *m_vLines.back();
    }

    // Sections along x starting at the given x and height, both arrays alike;
    // the begin plug at the first start, the end plug at endX.
    stCoTransportLine& MakeLine(std::initializer_list<stLineSectionRow> rows, f32 endX, f32 endZ = 0.0f)
    {
        stCoTransportLine& line = Blank();
        oxVector<stTransportSection>& cut = line.EditSections(false);
        for (const stLineSectionRow& row : rows)
        {
            stTransportSection s;
            s.SetStart(P3f(row.x, 0.0f, row.z));
            s.SetDirection(P2f(1, 0));
            s.SetBorder(P2f(0, 1));
            s.SetBorderScale(row.borderScale);
            s.SetType(row.type);
            cut.push_back(s);
        }
        for (u32 i = 0; i < cut.size(); ++i)
            cut[i].SetLength((i + 1 < cut.size() ? cut[i + 1].GetStart().x : endX) - cut[i].GetStart().x);
        line.EditSections(true) = cut;
        stConnectorPlug* begin = line.GetPlug(0);
        stConnectorPlug* end = line.GetPlug(1);
        begin->SetPosition(cut.empty() ? P3f(0, 0, 0) : cut[0].GetStart());
        begin->SetDirection(P2f(-1, 0));
        begin->SetSide(P2f(0, 1));
        end->SetPosition(P3f(endX, 0, endZ));
        end->SetDirection(P2f(1, 0));
        end->SetSide(P2f(0, 1));
        return line;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<stPsTransportLine> m_oSectionPool;
    std::unique_ptr<stPsTransportLine> m_pPrototype;
    std::vector<std::unique_ptr<stCoTransportLine>> m_vLines;
};
