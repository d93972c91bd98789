// The bulldozer over a small road network in the program's placement manager: a click on a road
// piece removes that piece through the network update and debits its price; the pieces the commit
// rebuilds around the gap lay no ground, so what stands beside them (a house, the other pieces)
// stays where the player did not click.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ceEntity.h"
#include "dsNodeUserData.h"
#include "lndHeightMap.h"
#include "oxMem.h"
#include "scBudgetAccount.h"
#include "sclCollisionManager.h"
#include "sgMesh.h"
#include "splPsMenuCondition.h"
#include "stCoTransportLine.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPSPlacement.h"
#include "vplRoadPlacementFixture.h"

namespace
{
// The plane's ground, and one scene node whose record names the entity under the cursor.
class vplBulldozerRoadPicker : public vplPlaneGroundPicker
{
public:
    void Pick(const vplPlacementRay& ray, std::vector<vplGroundPick>& out) override
    {
        out.clear();
        if (!m_pEntity)
            return;
        vplGroundPick pick;
        pick.m_pPicked = m_pNode;
        pick.m_pEntity = m_pEntity;
        GetGroundPosition(ray, pick.m_Position);
        out.push_back(pick);
    }
    void PointAt(ceEntity* entity)
    {
        m_pEntity = entity;
        m_pNode = sgNodePtr(sgMesh::s_Create().Get());
        m_Record.SetOwner(dsNodeUserData::eOwner_ENTITY, entity);
        m_pNode->SetUserData(&m_Record);
    }
    void Forget()
    {
        m_pEntity = nullptr;
        m_pNode = nullptr;
    }

private:
    ceEntity* m_pEntity = nullptr;
    sgNodePtr m_pNode;
    dsNodeUserData m_Record;
};

class BulldozerOnRoads : public vplRoadPlacementTest
{
protected:
    void SetUp() override
    {
        vplRoadPlacementTest::SetUp();
        auto picker = std::make_unique<vplBulldozerRoadPicker>();
        m_pPicker = picker.get();
        m_pPlacements->SetGroundPicker(std::move(picker));
        // Flat ground 3 above the roads, which the commit's landscape updates would level.
        m_pGround = OX_NEW(2) lndHeightMap();
        m_pGround->SetSize(512.f, 512.f);
        m_pGround->SetScale(1.f);
        m_pGround->GetFloatMap().Resize(512, 512);
        m_pGround->GetFloatMap().Fill(3.f);
        m_pPlacements->GetTerraformingManager()->SetLandscape(m_pGround.Get());
        // A piece costs its destruction cost to remove, the bulldozer its own use.
        auto* conditions = new splPsMenuCondition();
        conditions->GetCurrentEntry().m_dDestructionCost = 7.0;
        m_pRoad->AddSection(conditions);
        m_pBulldozer = m_pWorld->AddPrototype(m_pOtherPattern);
        auto* placement = new vplPSPlacement();
        placement->m_eType = vplEPlacementType_BULLDOZER;
        m_pBulldozer->AddSection(placement);
        auto* use = new splPsMenuCondition();
        use->GetCurrentEntry().m_dConstructionCost = 5.0;
        m_pBulldozer->AddSection(use);
    }
    void TearDown() override
    {
        m_pPicker->Forget();
        m_pPlacements->ClosePlacement();
        m_pPlacements->GetTerraformingManager()->Clear();
        m_pPlacements->GetTerraformingManager()->SetLandscape(nullptr);
        if (m_pHouseShape)
            m_pGrid->RemoveShape(m_pHouseShape.get());
        vplRoadPlacementTest::TearDown();
    }
    // A house whose box beside the road's edge the collision grid holds.
    ceEntity* HouseAt(f32 x0, f32 y0, f32 x1, f32 y1)
    {
        ceEntity* house = m_pEntities->CreateEntity(m_pWorld->AddPrototype(m_pOtherPattern), true);
        m_pHouseShape = std::make_unique<vplTestBoxShape>(sclECollisionType_ENTITYPOS, x0, y0, x1, y1, house);
        EXPECT_TRUE(m_pGrid->InsertShape(m_pHouseShape.get()));
        return house;
    }
    // The piece with an end at the point (the far ends of the crossing's arms).
    stCoTransportLine* PieceEndingAt(const P3f& end) const
    {
        for (stCoTransportLine* line : m_pManager->GetLines())
            for (u32 plug = 0; plug < 2; ++plug)
                if ((line->GetPlug(plug)->GetPosition() - end).Length() < 0.5f)
                    return line;
        return nullptr;
    }
    f32 Ground(f32 x, f32 y) const
    {
        const P2s32 cell = m_pGround->WorldToCell(x, y);
        return m_pGround->GetHeight(cell.x, cell.y);
    }
    bool Destroyed(const ceEntity* entity) const
    {
        return std::find(m_vDestroyed.begin(), m_vDestroyed.end(), entity) != m_vDestroyed.end();
    }

    vplBulldozerRoadPicker* m_pPicker = nullptr;
    oxRefPtr<lndHeightMap> m_pGround;
    ceEntityPrototype* m_pBulldozer = nullptr;
    scBudgetAccount m_oAccount;
    std::unique_ptr<vplTestBoxShape> m_pHouseShape;
};
} // namespace

TEST_F(BulldozerOnRoads, AClickOnAPieceRemovesItForItsPriceAndNothingBesideTheRebuiltPieces)
{
    // A crossing at the origin: four pieces of 120.
    ASSERT_TRUE(Place(P3f(-120.f, 0.f, 0.f), P3f(120.f, 0.f, 0.f)));
    ASSERT_TRUE(Place(P3f(0.f, -120.f, 0.f), P3f(0.f, 120.f, 0.f)));
    stCoTransportLine* west = PieceEndingAt(P3f(-120.f, 0.f, 0.f));
    ASSERT_NE(nullptr, west);
    ASSERT_EQ(4u, m_pManager->GetLines().size());
    ceEntity* clicked = west->GetEntity();
    // At the corner of the crossing, which the commit rebuilds.
    ceEntity* house = HouseAt(14.f, 14.f, 30.f, 30.f);
    m_vDestroyed.clear();

    ASSERT_TRUE(m_pPlacements->OpenForPrototype(m_pBulldozer));
    m_pPlacements->GetState().m_pAccount = &m_oAccount;
    const f64 cash = m_oAccount.GetMoney();
    m_pPicker->PointAt(clicked);
    const vplPlacementRay ray = RayAt(-60.f, 0.f);
    ASSERT_TRUE(m_pPlacements->UpdatePlacement(&ray));
    // The tool's centre, where its feedback balloon stands, is where the ray meets the piece.
    const P3f& centre = m_pPlacements->GetState().m_CursorHit.m_Position;
    EXPECT_NEAR(-60.f, centre.x, 0.5f);
    EXPECT_NEAR(0.f, centre.y, 0.5f);
    // The price: the bulldozer's use and the piece's destruction.
    EXPECT_EQ(5u + 7u, m_pPlacements->GetState().m_uPrice);
    ASSERT_TRUE(m_pPlacements->Click(&ray));

    EXPECT_TRUE(Destroyed(clicked));
    EXPECT_EQ(nullptr, PieceEndingAt(P3f(-120.f, 0.f, 0.f)));
    EXPECT_DOUBLE_EQ(cash - 12.0, m_oAccount.GetMoney());
    EXPECT_FALSE(Destroyed(house)) << "the house at the rebuilt crossing stays";
    // The removal levelled no ground under the crossing nor under the pieces around the gap.
    for (const P2f& at : {P2f(0.f, 0.f), P2f(60.f, 0.f), P2f(0.f, 60.f), P2f(-60.f, 0.f)})
        EXPECT_FLOAT_EQ(3.f, Ground(at.x, at.y)) << at.x << ", " << at.y;
    // Only the clicked piece goes (and the tool's own entity as the placement closes).
    for (ceEntity* gone : m_vDestroyed)
    {
        if (gone->GetPrototype() != m_pBulldozer)
        {
            EXPECT_EQ(clicked, gone) << "only the clicked piece goes";
        }
    }
    EXPECT_EQ(3u, m_pManager->GetLines().size());
    for (const P3f& end : {P3f(120.f, 0.f, 0.f), P3f(0.f, -120.f, 0.f), P3f(0.f, 120.f, 0.f)})
        EXPECT_NE(nullptr, PieceEndingAt(end)) << end.x << ", " << end.y;
}
