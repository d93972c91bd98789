#pragma once
// A small network for the snap point's searches and placements, laid through
// the transport manager's network update: a straight road along x from (0, 0)
// to (200, 0) with a stem from (100, 0) to (100, 150) that makes a T junction
// at (100, 0), and a road curving from (300, 0) through (340, 40) to (340, 120).
// Roads are 20 wide; the placement manager hands the collision grid's shapes
// to the snap point, and the placement rules run with their defaults (grid
// step 20, snap distance 10).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "sbPlacementRuler.h"
#include "sclTransportLineShape.h"
#include "stCoTransportJunction.h"
#include "vplPlacementManager.h"
#include "vplzSnapPoint.h"

struct vplzSnapNetworkWorld : sbSimTest, stNetworkUpdateWorld
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        ASSERT_TRUE(Place(P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f)));
        ASSERT_TRUE(Place(P3f(100.f, 0.f, 0.f), P3f(100.f, 150.f, 0.f)));
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(DrawPath({P3f(300.f, 0.f, 0.f), P3f(340.f, 40.f, 0.f), P3f(340.f, 120.f, 0.f)}));
        ASSERT_TRUE(m_pManager->UpdateNetwork(false));
        m_pManager->ClearChanges(false);
        ASSERT_EQ(1u, m_pManager->GetJunctions().size());
        junction = m_pManager->GetJunctions()[0];
        ASSERT_NE(nullptr, junction->GetConnector());
        centre = junction->GetConnector()->GetPlug(0);
        ASSERT_NE(nullptr, centre);
        stem = LineAt(P3f(100.f, 0.f, 0.f), P3f(100.f, 150.f, 0.f));
        left = LineAt(P3f(0.f, 0.f, 0.f), P3f(100.f, 0.f, 0.f));
        right = LineAt(P3f(100.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f));
        ASSERT_NE(nullptr, right);
        curve = LineAt(P3f(300.f, 0.f, 0.f), P3f(340.f, 120.f, 0.f));
        ASSERT_NE(nullptr, stem);
        ASSERT_NE(nullptr, left);
        ASSERT_NE(nullptr, curve);
        placement = std::make_unique<vplPlacementManager>(nullptr);
        ruler = std::make_unique<sbPlacementRuler>();
    }
    void TearDown() override
    {
        ruler.reset();
        placement.reset();
        Close();
        sbSimTest::TearDown();
    }

    // The shapes of the placement manager's search square around a point.
    std::vector<sclCollisionShape*> Around(const P2f& point) const
    {
        std::vector<sclCollisionShape*> out;
        sclBox2D box;
        box.x0 = point.x - 40.f;
        box.y0 = point.y - 40.f;
        box.x1 = point.x + 40.f;
        box.y1 = point.y + 40.f;
        placement->CollectShapesInRect(box, out);
        return out;
    }

    stCoTransportJunction* junction = nullptr;
    stConnectorPlug* centre = nullptr;
    stCoTransportLine* stem = nullptr;
    stCoTransportLine* left = nullptr;
    stCoTransportLine* right = nullptr;
    stCoTransportLine* curve = nullptr;
    std::unique_ptr<vplPlacementManager> placement;
    std::unique_ptr<sbPlacementRuler> ruler;
};
