// The road tool's choices that come from its data and its city: the foundation
// prototypes found by the road's tags when the placement options name none,
// the default foundation section standing in for a section prototype without
// one, invalid sections passed over, the company's account paying for what is
// done to its road, the listed entities' highlight let go on close, and the
// ground under the network's new junctions, which follows the roads meeting them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cbPools.h"
#include "ceEntityManager.h"
#include "ctTagManager.h"
#include "lndHeightMap.h"
#include "oxMem.h"
#include "oxXML.h"
#include "scBudgetAccount.h"
#include "scCompanyAccount.h"
#include "scnPsTransportFoundation.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "stCoTransportJunction.h"
#include "stPsTransportLine.h"
#include "vplLandscapeEntityUpdate.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplLandscapeUpdate.h"
#include "vplPSPlacement.h"
#include "vplPSPlacementTerraforming.h"
#include "vplTerraformingParams.h"
#include "vplRoadPlacementFixture.h"

namespace
{
// Ground levelled flat at its own height over a rectangle.
class vplLevelledGround : public vplLandscapeUpdate
{
public:
    using vplLandscapeUpdate::vplLandscapeUpdate;
    bool IsValid() const override { return true; }
    f32 GetTotalHeightChange() const override { return 0.f; }
    void Compute() override {}
};

class vplRoadRulesTest : public vplRoadPlacementTest
{
protected:
    void SetUp() override
    {
        vplRoadPlacementTest::SetUp();
        m_pFoundationSections = std::make_unique<ceTypedPrototypeSectionPool<scnPsTransportFoundation>>();
        ceTestWorld::InitSections(*m_pFoundationSections, "TRANSPORTFOUNDATION", "TransportFoundation",
                                  scnPsTransportFoundation::E_SECTION_TYPE);
        m_pEntities->AddPrototypeSectionPool(m_pFoundationSections.get());
    }
    void TearDown() override
    {
        vplRoadPlacementTest::TearDown();
        m_pFoundationSections->Exit();
        m_pFoundationSections.reset();
    }
    // The tag families the foundation choice sorts a road's tags into.
    void DeclareFamilies()
    {
        const struct
        {
            const char* name;
            const char* xml;
            u32 bit;
        } families[] = {
            {"TransportLine", "<TransportLine><Road/><Rail/></TransportLine>", 0x80000000u},
            {"Category", "<Category><Urban/></Category>", 0x40000000u},
            {"Style", "<Style><Modern><ModernGlass/></Modern><Old/></Style>", 0x20000000u},
            {"Size", "<Size><Small/></Size>", 0x10000000u},
            {"Foundation", "<Foundation><Bridge/><Tunnel/></Foundation>", 0x08000000u},
        };
        for (const auto& family : families)
        {
            oxXML document;
            ASSERT_TRUE(document.Parse(family.xml));
            ctTag* tag = m_pTags->DeclareTag(family.name);
            ASSERT_NE(nullptr, tag);
            tag->Load(*document.GetFirstChild(), nullptr, family.bit);
        }
    }
    // A generated prototype of no road with that tag text.
    ceEntityPrototype* Tagged(const std::string& name, const std::string& tags, const char* type = "NOROAD")
    {
        oxXML document;
        const std::string text =
            std::string("<X><Entity><Type>") + type + "</Type></Entity><Tag>" + tags + "</Tag></X>";
        EXPECT_TRUE(document.Parse(text.c_str()));
        ceEntityPrototype* prototype = m_pEntities->CreatePrototypeFromXML(("#" + name).c_str(), &document);
        EXPECT_NE(nullptr, prototype);
        m_Names[prototype] = name;
        return prototype;
    }
    std::set<std::string> Names(const oxVector<ceEntityPrototype*>& prototypes)
    {
        std::set<std::string> names;
        for (ceEntityPrototype* prototype : prototypes)
            names.insert(m_Names[prototype]);
        return names;
    }
    // A complete four-section road along x at z 0.
    void ShapeStraightRoad(ceEntityPrototype* road = nullptr)
    {
        OpenRoad(road);
        ASSERT_TRUE(m_pTool->SetPath(
            m_pState.get(), {P3f(0.f, 0.f, 0.f), P3f(72.f, 0.f, 0.f), P3f(88.f, 0.f, 0.f), P3f(160.f, 0.f, 0.f)}));
        ASSERT_EQ(4u, PreviewLine()->GetSectionCount(true));
        m_pState->m_bComplete = true;
        m_pState->m_bShowFeedbacks = true;
    }

    // A flat ground of 512 x 512 cells of 1 m under the terraforming manager, which it gives back
    // (null when the manager has none); the test gives the manager its landscape back.
    vplLandscapeTerraformingManager* UseFlatGround()
    {
        m_pGround = OX_NEW(2) lndHeightMap();
        m_pGround->SetSize(512.f, 512.f);
        m_pGround->SetScale(1.f);
        m_pGround->GetFloatMap().Resize(512, 512);
        m_pGround->GetFloatMap().Fill(0.f);
        vplLandscapeTerraformingManager* terraforming = m_pPlacements->GetTerraformingManager();
        if (terraforming)
            terraforming->SetLandscape(m_pGround.Get());
        return terraforming;
    }

    // Two roads of 240 m crossing at the origin, committed; the changes are kept for the test.
    bool CommitCrossing()
    {
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(Draw(P3f(-120.f, 0.f, 0.f), P3f(120.f, 0.f, 0.f)));
        m_pManager->AddPlacedLine(Draw(P3f(0.f, -120.f, 0.f), P3f(0.f, 120.f, 0.f)));
        return m_pManager->UpdateNetwork(false);
    }

    oxRefPtr<lndHeightMap> m_pGround;
    // Made once the string table is up (the pool's names are interned).
    std::unique_ptr<ceTypedPrototypeSectionPool<scnPsTransportFoundation>> m_pFoundationSections;
    std::map<ceEntityPrototype*, std::string> m_Names;
};
using RoadPlacementRules = vplRoadRulesTest;
} // namespace

TEST_F(RoadPlacementRules, TheFoundationPrototypesFollowTheRoadsTagsWithoutOptions)
{
    DeclareFamilies();
    // Foundations carry the tag "Foundation" with their kind below it; one
    // prototype of the road's kind and style is none.
    Tagged("bridge_road_modern", "Foundation;Bridge;Road;Modern");
    Tagged("bridge_rail_modern", "Foundation;Bridge;Rail;Modern");
    Tagged("bridge_road_old", "Foundation;Bridge;Road;Old");
    Tagged("bridge_road", "Foundation;Bridge;Road");
    Tagged("road_modern", "Road;Modern");
    Tagged("tunnel_road_glass", "Foundation;Tunnel;Road;ModernGlass");
    Tagged("bridge_road_urban_small", "Foundation;Bridge;Road;Urban;Small");
    const struct
    {
        const char* roadTags;
        std::set<std::string> chosen;
    } cases[] = {
        // The kind is required, the style kept aside: a foundation without a
        // style tag, or of another style, is dropped; a derived style matches.
        {"Road;Modern", {"bridge_road_modern", "tunnel_road_glass"}},
        // No tags of the families: every foundation.
        {"",
         {"bridge_road_modern", "bridge_rail_modern", "bridge_road_old", "bridge_road", "tunnel_road_glass",
          "bridge_road_urban_small"}},
        // A category is required like the kind.
        {"Road;Urban", {"bridge_road_urban_small"}},
        // A size is kept aside like a style.
        {"Road;Small", {"bridge_road_urban_small"}},
        {"Rail", {"bridge_rail_modern"}},
        {"Rail;Old", {}},
    };
    u32 row = 0;
    for (const auto& c : cases)
    {
        ceEntityPrototype* road = Tagged("road" + std::to_string(row++), c.roadTags);
        oxVector<ceEntityPrototype*> chosen;
        EXPECT_EQ(!c.chosen.empty(), vplPlacementRoad::s_FindFoundationPrototypes(road, chosen)) << c.roadTags;
        EXPECT_EQ(c.chosen, Names(chosen)) << c.roadTags;
    }
}

TEST_F(RoadPlacementRules, OpenHandsTheFoundationManagerTheTaggedFoundations)
{
    DeclareFamilies();
    Tagged("bridge_road", "Foundation;Bridge;Road");
    Tagged("tunnel_rail", "Foundation;Tunnel;Rail");
    // A road of the kind Road, without placement options.
    ceEntityPrototype* road = Tagged("tagged_road", "Road", "ROAD");
    road->AddSection(new stPsTransportLine());
    ASSERT_TRUE(m_pFoundations->NeedFoundationPrototypes());
    OpenRoad(road);
    EXPECT_FALSE(m_pFoundations->NeedFoundationPrototypes());
    EXPECT_EQ(std::set<std::string>{"bridge_road"}, Names(m_pFoundations->GetFoundationPrototypes()));
    m_pTool->Close(m_pState.get());
    m_pState->Reset();
    // A road no foundation fits leaves the choice open for the next placement.
    m_pFoundations->ClearFoundationPrototypes();
    ceEntityPrototype* tram = Tagged("tagged_urban_road", "Road;Urban", "ROAD");
    tram->AddSection(new stPsTransportLine());
    OpenRoad(tram);
    EXPECT_TRUE(m_pFoundations->NeedFoundationPrototypes());
    EXPECT_TRUE(m_pFoundations->GetFoundationPrototypes().empty());
}

TEST_F(RoadPlacementRules, ASectionPrototypeWithoutFoundationSectionTakesTheDefault)
{
    // The default section wants 5 to 10 above the ground for every kind: the
    // road at z 0 is too low wherever it stands.
    auto* defaults = static_cast<scnPsTransportFoundation*>(m_pFoundationSections->GetDefaultSection());
    ASSERT_NE(nullptr, defaults);
    defaults->m_vAltitudeValidityRange.assign(5, P2f(5.f, 10.f));
    ceEntityPrototype* plainBridge = m_pWorld->AddPrototype(m_pOtherPattern);
    ceEntityPrototype* lowBridge = m_pWorld->AddPrototype(m_pOtherPattern);
    auto* own = new scnPsTransportFoundation();
    own->m_vAltitudeValidityRange.assign(5, P2f(-1.f, 1.f));
    lowBridge->AddSection(own);
    const struct
    {
        const char* label;
        ceEntityPrototype* sectionPrototype;
        bool valid;
        u32 tooLow;
    } cases[] = {
        {"no section prototype: the road's section, none here", nullptr, true, 0},
        {"a section prototype with its own foundation section", lowBridge, true, 0},
        {"a section prototype without one: the default", plainBridge, false, 1},
    };
    for (const auto& c : cases)
    {
        m_pState->Reset();
        ClearPlacementFeedbacks();
        ShapeStraightRoad();
        scnTransportFoundationRef foundation;
        foundation.m_pPrototype = c.sectionPrototype;
        PreviewLine()->EditSections(true)[2].SetFoundation(foundation);
        ASSERT_TRUE(m_pTool->Update(m_pState.get())) << c.label;
        EXPECT_EQ(c.valid, m_pState->IsValid()) << c.label;
        EXPECT_EQ(c.tooLow, CountPlacementFeedbacks("ERROR_FOUNDATIONTOOLOW")) << c.label;
    }
}

TEST_F(RoadPlacementRules, InvalidSectionsArePassedOverByTheGroundAndAngleChecks)
{
    ceEntityPrototype* road = Road(true);
    static_cast<stPsTransportLine*>(road->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
        ->m_fMaxAngleBetweenSections = 30.f;
    const struct
    {
        const char* label;
        bool middleValid;
        bool valid;
        u32 acute;
    } cases[] = {
        {"the kink counted", true, false, 2},
        {"the kinked section invalid: its neighbours compared", false, true, 0},
    };
    for (const auto& c : cases)
    {
        m_pState->Reset();
        ClearPlacementFeedbacks();
        OpenRoad(road);
        stCoTransportLine* line = PreviewLine();
        oxVector<stTransportSection>& full = line->EditSections(true);
        full.clear();
        // Three sections: straight, turned by 60 degrees, straight again.
        const f32 headings[] = {0.f, 1.0471976f, 0.f};
        P3f at(0.f, 0.f, 0.f);
        for (u32 i = 0; i < 3; ++i)
        {
            const P2f d(std::cos(headings[i]), std::sin(headings[i]));
            stTransportSection section;
            section.SetStart(at);
            section.SetDirection(d);
            section.SetBorder(P2f(-d.y, d.x));
            section.SetBorderScale(1.f);
            section.SetLength(40.f);
            section.SetActive(i != 1 || c.middleValid);
            full.push_back(section);
            at = P3f(at.x + 40.f * d.x, at.y + 40.f * d.y, 0.f);
        }
        line->EditSections(false) = full;
        m_pState->m_vPath = {vplPathPoint{P3f(0.f, 0.f, 0.f), 0.f}, vplPathPoint{at, 0.f}};
        m_pState->m_bComplete = true;
        m_pState->m_bShowFeedbacks = true;
        ASSERT_TRUE(m_pTool->Update(m_pState.get())) << c.label;
        EXPECT_EQ(c.valid, m_pState->IsValid()) << c.label;
        EXPECT_EQ(c.acute, CountPlacementFeedbacks("ERROR_ROAD_SECTION_ACUTE_ANGLE")) << c.label;
    }
}

TEST_F(RoadPlacementRules, TheCompanyOfTheRoadPaysForItsDestructionAndUpgrade)
{
    m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
    ceEntityPattern* companyRoad = m_pWorld->AddPattern("COMPANYROAD", {"STCOTRANSPORTLINE", "SGMCOCOMPANYAGENT"});
    m_pEntities->AddEntityPattern(companyRoad);
    ceEntityPrototype* owned = m_pWorld->AddPrototype(companyRoad);
    auto* line = new stPsTransportLine();
    line->m_vDimension = P2f(40.f, 20.f);
    owned->AddSection(line);
    auto* conditions = new splPsMenuCondition();
    conditions->GetCurrentEntry().m_dDestructionCost = 7.0;
    owned->AddSection(conditions);
    auto* placement = new vplPSPlacement();
    placement->m_eType = vplEPlacementType_ROAD;
    owned->AddSection(placement);
    sgmCompany company;
    company.CreateAccount();
    ASSERT_NE(nullptr, company.GetAccount());
    const f64 before = company.GetAccount()->GetMoney();
    const struct
    {
        const char* label;
        ceEntityPrototype* prototype;
        bool ofCompany;
    } cases[] = {
        {"a road of no company leaves the payer", nullptr, false},
        {"a company's road: its account", owned, true},
    };
    f32 y = 0.f;
    for (const auto& c : cases)
    {
        y += 100.f;
        m_pManager->ClearChanges(true);
        ceEntity* drawn = Draw(P3f(0.f, y, 0.f), P3f(120.f, y, 0.f), c.prototype);
        m_pManager->AddPlacedLine(drawn);
        ASSERT_TRUE(m_pManager->UpdateNetwork(false)) << c.label;
        m_pManager->ClearChanges(false);
        stCoTransportLine* placed = LineAt(P3f(0.f, y, 0.f), P3f(120.f, y, 0.f));
        ASSERT_NE(nullptr, placed) << c.label;
        // The network's own entity of the line joins the company.
        if (c.ofCompany)
            static_cast<sgmCoCompanyAgent*>(placed->GetEntity()->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
                ->SetCompany(&company);
        scBudgetAccount* expected = c.ofCompany ? company.GetAccount() : nullptr;
        for (const bool upgrade : {false, true})
        {
            m_pState->Reset();
            ASSERT_TRUE(m_pState->PrepareFromEntity(placed->GetEntity())) << c.label;
            EXPECT_EQ(nullptr, m_pState->m_pAccount) << c.label;
            EXPECT_TRUE(upgrade ? m_pTool->Upgrade(m_pState.get()) : m_pTool->Destroy(m_pState.get())) << c.label;
            EXPECT_EQ(static_cast<void*>(expected), m_pState->m_pAccount) << c.label << (upgrade ? " upgrade" : "");
            m_pManager->ClearChanges(false);
        }
    }
    // Through the manager the destruction's price leaves the company's account.
    stCoTransportLine* placed = LineAt(P3f(0.f, 200.f, 0.f), P3f(120.f, 200.f, 0.f));
    ASSERT_NE(nullptr, placed);
    const f64 expectedCost = 7.0 * (f64)placed->GetSectionCount(true);
    EXPECT_TRUE(m_pPlacements->DestroyEntity(placed->GetEntity(), true));
    EXPECT_DOUBLE_EQ(before - expectedCost, company.GetAccount()->GetMoney());
    company.DestroyAccount();
}

TEST_F(RoadPlacementRules, CloseLetsTheListedEntitiesHighlightGo)
{
    OpenRoad();
    vplRoadPlugin* plugin = vplPlacementRoad::s_GetPlugin(m_pState.get());
    ASSERT_NE(nullptr, plugin);
    m_pTool->HighlightListed(m_pState.get(), true);
    EXPECT_FALSE(plugin->m_bListedHighlighted) << "nothing listed";
    ceEntity* listed = m_pEntities->CreateEntity(m_pWorld->AddPrototype(m_pOtherPattern), true);
    plugin->m_pDestructor->AddEntity(listed);
    m_pTool->HighlightListed(m_pState.get(), false);
    EXPECT_FALSE(plugin->m_bListedHighlighted) << "not asked";
    m_pTool->HighlightListed(m_pState.get(), true);
    EXPECT_TRUE(plugin->m_bListedHighlighted);
    m_pTool->Close(m_pState.get());
    EXPECT_FALSE(plugin->m_bListedHighlighted);
    EXPECT_TRUE(plugin->m_pDestructor->GetEntities().empty());
}

TEST_F(RoadPlacementRules, EachNewJunctionGetsItsGroundUpdate)
{
    vplLandscapeTerraformingManager* terraforming = UseFlatGround();
    ASSERT_NE(nullptr, terraforming);
    ASSERT_TRUE(CommitCrossing());
    oxVector<stCoTransportJunction*> junctions;
    for (ceComponent* component : m_pManager->GetTouchedComponents())
        if (auto* junction = dynamic_cast<stCoTransportJunction*>(component))
            junctions.push_back(junction);
    ASSERT_FALSE(junctions.empty());
    terraforming->Clear();
    m_pPlacements->AddNetworkLandscapeUpdates(false);
    oxVector<const vplLandscapeEntityUpdate*> updates;
    for (const vplLandscapeUpdate* update : terraforming->GetUpdates())
        if (const auto* entity = dynamic_cast<const vplLandscapeEntityUpdate*>(update))
            updates.push_back(entity);
    ASSERT_NE(nullptr, m_pPlacements->GetRuler());
    ASSERT_EQ(junctions.size(), updates.size());
    for (u32 i = 0; i < (u32)junctions.size(); ++i)
    {
        P3f centre;
        junctions[i]->GetCenter(centre);
        const bool found = std::any_of(updates.begin(), updates.end(), [&](const vplLandscapeEntityUpdate* u) {
            return std::fabs(u->GetPosition().x - centre.x) < 1e-4f &&
                   std::fabs(u->GetPosition().y - centre.y) < 1e-4f &&
                   std::fabs(u->GetPosition().z - (centre.z + m_pPlacements->GetRuler()->GetRoadHeightOffset())) <
                       1e-4f &&
                   u->GetNormal().z == 1.f && u->GetFootprint().size() >= 3;
        });
        EXPECT_TRUE(found) << i;
    }
    // The ground written under the new pieces destroys none of them.
    m_pPlacements->ApplyTerraforming(nullptr);
    for (ceComponent* component : m_pManager->GetTouchedComponents())
    {
        const oxVector<ceEntity*>& doomed = m_pPlacements->GetEntitiesToDestroy();
        EXPECT_EQ(doomed.end(), std::find(doomed.begin(), doomed.end(), component->GetEntity()));
    }
    terraforming->Clear();
    terraforming->SetLandscape(nullptr);
    m_pManager->ClearChanges(false);
}

// A road that runs into others takes none of them away: the roads and junctions it crosses, meets
// or follows are the network update's to keep, cut or join, never listed for destruction, neither
// as lying under the road nor as standing on the ground levelled around the new pieces.
TEST_F(RoadPlacementRules, ARoadListsNoRoadOrJunctionItMeetsForDestruction)
{
    vplLandscapeTerraformingManager* terraforming = UseFlatGround();
    ASSERT_NE(nullptr, terraforming);
    ASSERT_TRUE(CommitCrossing());
    m_pManager->ClearChanges(false);
    oxVector<ceEntity*> network;
    for (stCoTransportLine* line : m_pManager->GetLines())
        network.push_back(line->GetEntity());
    for (stCoTransportJunction* junction : m_pManager->GetJunctions())
        network.push_back(junction->GetEntity());
    ASSERT_LT(4u, network.size());
    auto listedNetwork = [&] {
        u32 listed = 0;
        for (ceEntity* doomed : m_pPlacements->GetEntitiesToDestroy())
            listed += std::find(network.begin(), network.end(), doomed) != network.end() ? 1u : 0u;
        return listed;
    };
    // A new road from the crossing's east arm north, one along the arm past the crossing, and one
    // beside the arm, meeting nothing, whose levelled ground reaches the arm.
    for (const auto& [from, to] :
         {std::pair{P3f(60.f, 0.f, 0.f), P3f(60.f, 100.f, 0.f)}, std::pair{P3f(-60.f, 0.f, 0.f), P3f(60.f, 0.f, 0.f)},
          std::pair{P3f(-60.f, -30.f, 0.f), P3f(60.f, -30.f, 0.f)}})
    {
        SCOPED_TRACE(std::to_string(from.x) + ", " + std::to_string(from.y));
        ceEntity* placed = Draw(from, to);
        const u32 listed = listedNetwork();
        m_pPlacements->AddEntitiesUnderEntity(placed);
        EXPECT_EQ(listed, listedNetwork()) << "under the new road";
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(placed);
        ASSERT_TRUE(m_pManager->UpdateNetwork(false));
        terraforming->Clear();
        m_pPlacements->AddNetworkLandscapeUpdates(false);
        const u32 under = listedNetwork();
        m_pPlacements->ApplyTerraforming(placed);
        EXPECT_EQ(under, listedNetwork()) << "on the levelled ground";
        EXPECT_EQ(0u, listedNetwork());
        m_pManager->ClearChanges(false);
    }
    // Ground levelled over the whole crossing for something else, which meets no road: the roads
    // and the junction standing on it stay.
    vplTerraformingParams params;
    params.m_bEnabled = true;
    auto* levelled = OX_NEW(E_POOL_VIEW) vplLevelledGround(params);
    ASSERT_TRUE(levelled->SetArea(256 - 150, 256 - 150, 300, 300));
    terraforming->Clear();
    terraforming->AddUpdate(levelled);
    m_pPlacements->ApplyTerraforming(nullptr);
    EXPECT_EQ(0u, listedNetwork()) << "on ground levelled for something else";
    terraforming->Clear();
    terraforming->SetLandscape(nullptr);
}

// The ground around a new junction follows the roads that meet it: each section of a road offers
// the cells within its terraforming widths of its centre line the road's height less the dig depth,
// blended into the ground beyond the level width, and a road that may only dig raises nothing.
TEST_F(RoadPlacementRules, TheGroundAroundANewJunctionFollowsTheRoadsThatMeetIt)
{
    vplLandscapeTerraformingManager* terraforming = UseFlatGround();
    ASSERT_NE(nullptr, terraforming);
    auto* placement = new vplPSPlacement();
    m_pRoad->AddSection(placement);
    m_pManager->ClearChanges(true);
    m_pManager->AddPlacedLine(Draw(P3f(-120.f, 0.f, 10.f), P3f(120.f, 0.f, 10.f)));
    m_pManager->AddPlacedLine(Draw(P3f(0.f, -120.f, 10.f), P3f(0.f, 120.f, 10.f)));
    ASSERT_TRUE(m_pManager->UpdateNetwork(false));
    ASSERT_FALSE(m_pManager->GetLines().empty());
    const f32 road = m_pManager->GetLines()[0]->GetSection(0, false)->GetStart().z;
    // Level width 4, band 4, dig depth 0.5; 6 m from the centre line the weight is
    // 1 - (36 - 16) / (64 - 16).
    const f32 w = 1.f - 20.f / 48.f;
    const struct
    {
        const char* label;
        vplETerraformingType type;
        f32 ground;
        f32 centre; // on the north arm's centre line
        f32 band;   // 6 m beside it
    } rows[] = {
        {"dug down to the road", vplETerraformingType_NORMAL, road + 2.f, road - 0.5f,
         (road - 0.5f) * w + (road + 2.f) * (1.f - w)},
        {"raised to the road", vplETerraformingType_NORMAL, road - 2.f, road - 0.5f,
         (road - 0.5f) * w + (road - 2.f) * (1.f - w)},
        {"a road that may only dig", vplETerraformingType_ONLYDIG, road - 2.f, vplLandscapeUpdate::s_fNoHeight,
         vplLandscapeUpdate::s_fNoHeight},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplPSPlacementTerraforming block;
        block.m_bUseDefault = false;
        block.m_fDigDepth = 0.5f;
        block.m_eType = row.type;
        block.SetLevelWidth(4.f);
        block.SetCutWidth(4.f);
        placement->SetTerraformingBlock(block);
        m_pGround->GetFloatMap().Fill(row.ground);
        terraforming->Clear();
        m_pPlacements->AddNetworkLandscapeUpdates(true);
        const vplLandscapeEntityUpdate* crossing = nullptr;
        for (const vplLandscapeUpdate* update : terraforming->GetUpdates())
            if (const auto* entity = dynamic_cast<const vplLandscapeEntityUpdate*>(update))
                if (std::fabs(entity->GetPosition().x) < 1.f && std::fabs(entity->GetPosition().y) < 1.f)
                    crossing = entity;
        ASSERT_NE(nullptr, crossing);
        const auto height = [&](f32 x, f32 y) {
            const P2s32 cell = m_pGround->WorldToCell(x, y);
            return crossing->GetHeight(cell.x, cell.y);
        };
        EXPECT_NEAR(row.centre, height(0.f, 25.f), 1e-3f);
        EXPECT_NEAR(row.band, height(6.f, 25.f), 1e-3f);
        // Beyond the reach of every section nothing is asked of the ground.
        EXPECT_EQ(vplLandscapeUpdate::s_fNoHeight, height(30.f, 30.f));
    }
    terraforming->Clear();
    terraforming->SetLandscape(nullptr);
    m_pManager->ClearChanges(false);
}
