// Seating a company's carpet-laid buildings on its ground when the company
// entity moves: five samples under each footprint, the highest surface height.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "ceEntity.h"
#include "sbCoEntityPosition.h"
#include "sbEntityPositionManager.h"
#include "sbMoveContext.h"
#include "sbPsEntityPosition.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "ssfCoSurfacePosition.h"

namespace
{
// The ground of a test: a height function over a square, nothing outside it.
class sbSeatTestSurface : public ssfCoSurfacePosition
{
public:
    sbSeatTestSurface() : ssfCoSurfacePosition("SSFCOSURFACEPOSITION") {}
    // A miss leaves height and index untouched, so the caller must set them beforehand to tell a
    // miss from a hit. The edge belongs to the square: with a half side of 3, a point at x = 3
    // still hits.
    void FindSurfaceAt(f32& height, s32& index, const P2f& point) override
    {
        if (!s_fnHeight || std::fabs(point.x) > s_fHalfSide || std::fabs(point.y) > s_fHalfSide)
            return;
        height = s_fnHeight(point);
        index = 0;
    }
    // Static because the surfaces are created through the world's pool; a row can change the
    // ground without holding the component.
    static std::function<f32(const P2f&)> s_fnHeight;
    static f32 s_fHalfSide;
};
std::function<f32(const P2f&)> sbSeatTestSurface::s_fnHeight;
f32 sbSeatTestSurface::s_fHalfSide = 100.0f;

class EntityPositionSeatTest : public sbSimTest
{
protected:
    // The pools come before the patterns that name their components, and the names must match
    // exactly.
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oPositionSections, "ENTITYPOSITION", "EntityPosition",
                                  sbPsEntityPosition::E_SECTION_TYPE);
        m_pWorld->AddPool<sbSeatTestSurface>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sgmCoCompany>("SGMCOCOMPANY", sgmCoCompany::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        // The first list holds components that each entity of the pattern gets, the second those a
        // prototype may ask for. A company entity can therefore lack its surface or its company
        // component, while a building always has its agent.
        m_pOwnerPattern = m_pWorld->AddPattern("COMPANY", {}, {"SSFCOSURFACEPOSITION", "SGMCOCOMPANY"});
        m_pMemberPattern = m_pWorld->AddPattern("BUILDING", {"SGMCOCOMPANYAGENT"}, {"SBCOENTITYPOSITION"});
        sbSeatTestSurface::s_fnHeight = [](const P2f&) { return 7.0f; };
        sbSeatTestSurface::s_fHalfSide = 100.0f;
    }
    // The members leave the company while their agents still exist, then the entities go, and the
    // world with its pools goes after them.
    void TearDown() override
    {
        m_Company.DetachAll();
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        m_oPositionSections.Exit();
        sbSeatTestSurface::s_fnHeight = nullptr;
        sbSimTest::TearDown();
    }
    // Each entity gets a prototype of its own, and the section must be in it before Init creates
    // the components. The returned pointer is borrowed from m_vEntities; it stays valid when the
    // vector grows, since the vector moves only the unique_ptrs.
    ceEntity* NewEntity(ceEntityPattern* pattern, const std::vector<std::string>& optional,
                        sbPsEntityPosition* section = nullptr)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern, optional);
        if (section)
            prototype->AddSection(section);
        m_vEntities.push_back(std::make_unique<ceEntity>());
        EXPECT_TRUE(m_vEntities.back()->Init(prototype));
        return m_vEntities.back().get();
    }
    // The company entity; its component holds the test's company when asked.
    ceEntity* NewOwner(bool surface, bool component, bool company)
    {
        std::vector<std::string> optional;
        if (surface)
            optional.push_back("SSFCOSURFACEPOSITION");
        if (component)
            optional.push_back("SGMCOCOMPANY");
        ceEntity* owner = NewEntity(m_pOwnerPattern, optional);
        // With the component but no company the entity has the right parts and still leads to no
        // members, which is the "no company" row.
        if (component && company)
            static_cast<sgmCoCompany*>(owner->GetComponent(sgmCoCompany::E_COMPONENT_TYPE))->SetCompany(&m_Company);
        return owner;
    }
    // A member of 10 by 6 at (x, y), height 1, turned to direction.
    sbCoEntityPosition* NewMember(bool carpet, bool position, P2f at = P2f(0.0f, 0.0f), P2f direction = P2f(1.0f, 0.0f))
    {
        auto* section = new sbPsEntityPosition();
        section->SetDimension(P2f(10.0f, 6.0f));
        section->m_bGardenAsCarpet = carpet;
        ceEntity* member =
            NewEntity(m_pMemberPattern,
                      position ? std::vector<std::string>{"SBCOENTITYPOSITION"} : std::vector<std::string>{}, section);
        // The member joins the company even when the owner entity has no link to it, so the row
        // under test decides whether the owner can find it.
        m_Company.AddMember(static_cast<sgmCoCompanyAgent*>(member->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE)));
        auto* placed = static_cast<sbCoEntityPosition*>(member->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        // Null when the position was left out, and returned as null. The starting height of 1
        // differs from the default ground of 7, so an untouched member can be told from a seated
        // one.
        if (placed)
            placed->SetPositionAndDirection(P3f(at.x, at.y, 1.0f), direction);
        return placed;
    }
    // Calls the manager directly, so the tests need neither a grid manager nor a connected move
    // signal.
    void Move(ceEntity* owner) { m_Manager.OnMove(owner, sbMoveContext()); }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositionSections;
    ceEntityPattern* m_pOwnerPattern = nullptr;
    ceEntityPattern* m_pMemberPattern = nullptr;
    sgmCompany m_Company{nullptr};
    sbEntityPositionManager m_Manager;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
} // namespace

TEST_F(EntityPositionSeatTest, CarpetMembersTakeTheHighestSample)
{
    // The building is 10 by 6, so its corners lie 5 and 3 from the centre. On the ridge the origin
    // gives 20 and each corner 20 - 5 - 3 = 12. In the one-corner row only (-2, -3) lies within
    // the half side of 3. Its height of -3 is below the starting 1, so a sample replaces the old
    // height instead of being compared with it. With no hit the member keeps 1.
    const struct
    {
        const char* m_szCase;
        std::function<f32(const P2f&)> m_fnHeight;
        f32 m_fHalfSide;
        P2f m_At;
        P2f m_Direction;
        f32 m_fHeight;
    } rows[] = {
        {"flat ground", [](const P2f&) { return 7.0f; }, 100.0f, P2f(0, 0), P2f(1, 0), 7.0f},
        // Rising along x: the corners at x = 25 of a building at 20 are highest.
        {"slope", [](const P2f& p) { return p.x * 0.5f; }, 100.0f, P2f(20, 0), P2f(1, 0), 12.5f},
        // Turned a quarter: its long side lies along y, corners at x = 23.
        {"slope, turned", [](const P2f& p) { return p.x * 0.5f; }, 100.0f, P2f(20, 0), P2f(0, 1), 11.5f},
        // A ridge under the origin beats every corner.
        {"ridge at the origin", [](const P2f& p) { return 20.0f - std::fabs(p.x - 40.0f) - std::fabs(p.y); }, 100.0f,
         P2f(40, 0), P2f(1, 0), 20.0f},
        // Only one corner on the surface: its height counts.
        {"one corner on the surface", [](const P2f& p) { return p.y; }, 3.0f, P2f(-7, -6), P2f(1, 0), -3.0f},
        {"all five off the surface", [](const P2f&) { return 7.0f; }, 100.0f, P2f(500, 500), P2f(1, 0), 1.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        sbSeatTestSurface::s_fnHeight = row.m_fnHeight;
        sbSeatTestSurface::s_fHalfSide = row.m_fHalfSide;
        ceEntity* owner = NewOwner(true, true, true);
        sbCoEntityPosition* member = NewMember(true, true, row.m_At, row.m_Direction);
        Move(owner);
        EXPECT_FLOAT_EQ(row.m_fHeight, member->GetPosition().z);
        // Seating changes the height alone; the place on the ground stays.
        EXPECT_FLOAT_EQ(row.m_At.x, member->GetPosition().x);
        EXPECT_FLOAT_EQ(row.m_At.y, member->GetPosition().y);
        // Empties the company so that the next row's move finds only its own member. The entities
        // themselves live until TearDown.
        m_Company.DetachAll();
    }
}

TEST_F(EntityPositionSeatTest, NothingMovesWithoutEveryLink)
{
    // Each row removes exactly one link between the company entity and the seated building and
    // keeps the other four.
    const struct
    {
        const char* m_szCase;
        bool m_bCarpet, m_bPosition, m_bSurface, m_bComponent, m_bCompany;
    } rows[] = {{"no carpet flag", false, true, true, true, true},
                {"no position", true, false, true, true, true},
                {"no surface", true, true, false, true, true},
                {"no company component", true, true, true, false, true},
                {"no company", true, true, true, true, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        ceEntity* owner = NewOwner(row.m_bSurface, row.m_bComponent, row.m_bCompany);
        sbCoEntityPosition* member = NewMember(row.m_bCarpet, row.m_bPosition);
        Move(owner);
        if (member)
        {
            EXPECT_FLOAT_EQ(1.0f, member->GetPosition().z);
        }
        // Ties a null member to the row without a position. Otherwise a failed creation would skip
        // the height check above and go unnoticed.
        EXPECT_EQ(row.m_bPosition ? 1u : 0u, (u32)(member != nullptr));
        m_Company.DetachAll();
    }
    // With every link the same member is seated.
    ceEntity* owner = NewOwner(true, true, true);
    // The counter-check: the same calls on the flat ground from SetUp give 7, so the 1 in the rows
    // above comes from the broken link and not from a setup that never seats anything.
    sbCoEntityPosition* member = NewMember(true, true);
    Move(owner);
    EXPECT_FLOAT_EQ(7.0f, member->GetPosition().z);
}
