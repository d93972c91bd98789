// A whole road over a valley, from the transport manager's foundation manager
// through the network update: the ground pieces, the bridge's begin, decks,
// piers and end, and the section tags the layouts are chosen from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "oxXML.h"
#include "scnPsTransportFoundation.h"
#include "scnTransportFoundationManager.h"
#include "stNetworkUpdateKit.h"

namespace
{
class FoundationRoad : public stNetworkUpdateKit
{
protected:
    void SetUp() override
    {
        stNetworkUpdateKit::SetUp();
        m_oFoundationSections.SetName("TRANSPORTFOUNDATION");
        m_oFoundationSections.SetElementName("TransportFoundation");
        m_oFoundationSections.SetTypeId(scnPsTransportFoundation::E_SECTION_TYPE);
        m_oFoundationSections.Init();
        // The transport manager hands out the live foundation manager.
        m_pOwnFoundations = std::make_unique<scnTransportFoundationManager>();
        m_pFoundations = m_pManager->GetFoundationManager();
        ASSERT_EQ(m_pOwnFoundations.get(), m_pFoundations);
    }
    void TearDown() override
    {
        Close();
        m_pOwnFoundations.reset();
        m_oFoundationSections.Exit();
        sbSimTest::TearDown();
    }

    // The shipped tag list's road section tags.
    void LoadRoadSectionTags()
    {
        // A fresh tag list: the shipped tree declares the world's own road tags.
        m_pTags.reset();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML document;
        ASSERT_TRUE(document.LoadFromFile("Data/Config/Tags.cfg"));
        for (const oxXMLElement* element = document.GetFirstChild(); element; element = element->GetNextSibling())
            if (std::string(element->GetName()) == "RoadSection")
            {
                ASSERT_TRUE(m_pTags->DeclareTag("RoadSection")->Load(*element, nullptr, 0x1u));
            }
        ASSERT_NE(nullptr, m_pTags->GetTag("RoadSectionFoundationDeck2"));
    }
    // The shipped bridge design.
    ceEntityPrototype* ShippedBridge()
    {
        oxXML document;
        EXPECT_TRUE(document.LoadFromFile("Data/Design/Foundation/BridgeFoundation.class"));
        oxXMLElement* root = document.GetFirstChild();
        auto* section = new scnPsTransportFoundation();
        section->ReadProperties(root);
        EXPECT_TRUE(section->Create(&document, root->FindPathNoCase("TransportFoundation")));
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pOtherPattern);
        prototype->AddSection(section);
        return prototype;
    }
    // Plain road on the ground: single decks as long as needed.
    ceEntityPrototype* Ground()
    {
        auto* section = new scnPsTransportFoundation();
        section->m_AltitudeRange = P2f(-1.0f, 1.0f);
        section->m_AltitudePropagationRange = P2f(-1.0f, 1.0f);
        section->m_vElements.assign({0, 0, 1, 0, 0});
        section->m_uMaxDeckBeforePier = 100;
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pOtherPattern);
        prototype->AddSection(section);
        return prototype;
    }

    std::unique_ptr<scnTransportFoundationManager> m_pOwnFoundations;
    scnTransportFoundationManager* m_pFoundations = nullptr;
    ceTypedPrototypeSectionPool<scnPsTransportFoundation> m_oFoundationSections;
};
} // namespace

TEST_F(FoundationRoad, AValleyRoadIsRebuiltOnGroundAndBridge)
{
    LoadRoadSectionTags();
    m_pFoundations->LookUpFoundationTags();
    ceEntityPrototype* ground = Ground();
    ceEntityPrototype* bridge = ShippedBridge();
    m_pFoundations->SetFoundationPrototypes({ground, bridge});
    m_pFoundations->SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation_SMOOTH);
    // A valley 20 deep between x = 90 and 210, its slopes sampled every 10.
    const std::vector<f32> depth = {0,  0,  0,  0,  0,  0,  2,  3, 10, 20, 20, 20, 20, 20, 20, 20,
                                    20, 20, 20, 20, 20, 20, 10, 3, 2,  0,  0,  0,  0,  0,  0};
    m_pFoundations->SetGround(
        [&](f32 x, f32) {
            const long i = std::lround(x / 10.0f);
            return i >= 0 && i < (long)depth.size() ? -depth[(size_t)i] : 0.0f;
        },
        [] { return -100.0f; });

    // A road of tiles 10 long: one segment per tile.
    ceEntityPrototype* road = Road(true);
    static_cast<stPsTransportLine*>(road->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))->m_vDimension =
        P2f(10.0f, 20.0f);
    ceEntity* entity = m_pEntities->CreateEntity(road, true);
    stCoTransportLine* line = LineOf(entity);
    line->GetPlug(0)->SetPosition(P3f(0, 0, 0));
    line->GetPlug(1)->SetPosition(P3f(300, 0, 0));
    tfRecordingLog log;
    const oxVector<stTransportSection>& computed =
        m_pFoundations->ComputeFoundations(*line, scnStraightFoundationCurve(P3f(0, 0, 0), P3f(300, 0, 0)));
    ASSERT_EQ(30u, computed.size());
    EXPECT_EQ(30u, line->GetSectionCount(true));
    EXPECT_EQ(30u, line->GetSectionCount(false));
    // The end plugs now face out of the road, their sides across it.
    EXPECT_EQ(P2f(-1, 0), line->GetPlug(0)->GetDirection());
    EXPECT_EQ(P2f(0, -1), line->GetPlug(0)->GetSide());
    EXPECT_EQ(P2f(1, 0), line->GetPlug(1)->GetDirection());
    EXPECT_EQ(P2f(0, 1), line->GetPlug(1)->GetSide());
    EXPECT_EQ(P2f(0, 1), line->GetSection(0, true)->GetBorder());
    EXPECT_EQ(1.0f, line->GetSection(0, true)->GetBorderScale());
    line->BuildLayoutRuns();
    sclBox2D box;
    line->GetCollisionShape()->GetBoundingBox(box, 0.0f);

    m_pManager->AddPlacedLine(entity);
    m_pManager->UpdateNetwork(false);
    m_pManager->ClearChanges(false);
    ASSERT_EQ(1u, m_pManager->GetLines().size());
    stCoTransportLine* built = m_pManager->GetLines()[0];
    ASSERT_EQ(30u, built->GetSectionCount(true));

    // Ground, then Begin, three decks, pier, three decks, pier, six decks, End, ground.
    const std::string kinds = "DDDDDD"
                              "BBDDDPDDDPDDDDDDEE"
                              "DDDDDD";
    const std::vector<u32> indices = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 2, 0, 0, 1, 2,
                                      0, 0, 1, 2, 0, 1, 2, 0, 1, 0, 0, 0, 0, 0, 0};
    std::string builtKinds;
    std::vector<u32> builtIndices;
    for (u32 i = 0; i < 30; ++i)
    {
        const scnTransportFoundationRef& foundation = built->GetSection(i, true)->GetFoundation();
        builtKinds += "BEDPM"[foundation.m_eKind];
        builtIndices.push_back(foundation.m_uIndex);
        EXPECT_EQ(i >= 6 && i < 24 ? bridge : ground, foundation.m_pPrototype) << i;
    }
    EXPECT_EQ(kinds, builtKinds);
    EXPECT_EQ(indices, builtIndices);

    // Each cut section's tags end with its element's own tag.
    auto* layouts = static_cast<sltCoSectionLayouts*>(
        built->GetEntity()->GetComponent(sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE));
    ASSERT_NE(nullptr, layouts);
    const char* names[] = {"Begin", "End", "Deck", "Pier", "MainPier"};
    for (u32 i = 0; i < built->GetSectionCount(false); ++i)
    {
        SCOPED_TRACE(i);
        const scnTransportFoundationRef& foundation = built->GetSection(i, false)->GetFoundation();
        const std::string expected =
            "RoadSectionFoundation" + std::string(names[foundation.m_eKind]) + std::to_string(foundation.m_uIndex);
        const oxVector<ctTag*>& tags = layouts->GetSectionTags(i, false, false);
        ASSERT_FALSE(tags.empty());
        EXPECT_EQ(expected, tags.back()->GetName().c_str());
    }
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}
