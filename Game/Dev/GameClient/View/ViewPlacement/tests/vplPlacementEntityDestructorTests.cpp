// The entity destructor's questions over a small world: which entities may be
// destroyed, which stop a placement, what removing them costs (a company with
// its members, a company cycle of a damaged save), which entity a collision
// shape or a surface stands for, and how a destroyed entity leaves the city.
#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>
#include <memory>
#include <vector>

#include "ceEntity.h"
#include "cmeMessage.h"
#include "oxMem.h"
#include "sbEPrototypeSection.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "scnPsConstruction.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "slvCoLevel.h"
#include "ssfPlacementSurface.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stTransportManager.h"
#include "vbStateManager.h"
#include "vplObjectPlacementSurface.h"
#include "vplPlacementEntityDestructor.h"
#include "vplPlacementTestShapes.h"
#include "vplPlacementWorld.h"

namespace
{
// An empty component whose one trait is the pool it binds to. The fixture registers that pool
// under slvCoLevel's component type, so a lookup by that type finds it on an entity. It is not an
// slvCoLevel, so code that casts the result and reads its members would read the wrong object.
class vplDestrTestLevel : public ceComponent
{
public:
    vplDestrTestLevel() { BindPool("VPLDLEVEL"); }
};

// Works like the level component above, with its pool registered under the type of
// stCoTransportJunction. Its presence is all that marks an entity as a junction.
class vplDestrTestJunction : public ceComponent
{
public:
    vplDestrTestJunction() { BindPool("VPLDJUNCTION"); }
};

// The same again for stCoTransportLine. The entity made from it is the one the commit test expects
// at the transport manager.
class vplDestrTestLine : public ceComponent
{
public:
    vplDestrTestLine() { BindPool("VPLDLINE"); }
};

// A placement surface of a chosen type whose state names an entity.
class vplDestrTestSurface : public ssfPlacementSurface
{
public:
    vplDestrTestSurface(ssfESurfaceType type, ceEntity* entity) : ssfPlacementSurface(nullptr), m_eType(type)
    {
        GetState().m_pEntity = entity;
    }
    // The surface does not own the entity, so it lets go of the pointer before the base class is
    // torn down.
    ~vplDestrTestSurface() override { GetState().m_pEntity = nullptr; }
    ssfESurfaceType GetType() const override { return m_eType; }
    // From here on the overrides give fixed or empty answers, so the type and the state's entity
    // are all that differs between two test surfaces.
    bool Create(const oxVector<P3f>&) override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Polygon; }
    const oxVector<P3f>& GetVertices() override { return m_vPoints; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }
    vplPlacement* GetTool() override { return nullptr; }

private:
    ssfESurfaceType m_eType;
    oxVector<ssfSurfacePart*> m_vpParts;
    ssfPolygon m_Polygon;
    oxVector<P3f> m_vPoints;
};

// Sets up the pools and patterns for each kind of entity the tests ask about, and records the
// entities for which a delete message was sent. Tests make entities with Make, link companies with
// Join and read the outcome from `deleted`.
struct EntityDestructor : ::testing::Test
{
    EntityDestructor()
    {
        // Prototype sections are initialised and added before any entity is created, because the
        // .class files take their construction and budget values from them.
        ceTestWorld::InitSections(m_oConstructions, "CONSTRUCTION", "Construction", scnPsConstruction::E_SECTION_TYPE);
        world.m_oEntities.AddPrototypeSectionPool(&m_oConstructions);
        ceTestWorld::InitSections(m_oBudgets, "BUDGETAGENT", "BudgetAgent", sbEPrototypeSection_BUDGETAGENT);
        world.m_oEntities.AddPrototypeSectionPool(&m_oBudgets);
        world.m_oWorld.AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE",
                                                       scnCoConstructionState::E_COMPONENT_TYPE);
        // The pool name is the test's own, but the type id is that of the real component. Lookups
        // go by type id, which is how the empty test component gets found.
        world.m_oWorld.AddPool<vplDestrTestLevel>("VPLDLEVEL", slvCoLevel::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<vplDestrTestJunction>("VPLDJUNCTION", stCoTransportJunction::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<vplDestrTestLine>("VPLDLINE", stCoTransportLine::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<sgmCoCompany>("SGMCOCOMPANY", sgmCoCompany::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        // A pattern is a list of pool names, so the patterns come after the pools registered
        // above. DBUILT differs from DPLAIN by the construction state alone, and DPROJECT adds a
        // budget agent to DBUILT, so the rows of the questions table can be traced to single
        // components.
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("DLINE", {"VPLDLINE"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("DHEAD", {"VPLBRICK", "SGMCOCOMPANY"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("DMEMBER", {"VPLBRICK", "SGMCOCOMPANYAGENT"}));
        // This entity is head and member at once. Two of them can be members of each other's
        // company, which the cycle test needs.
        world.m_oEntities.AddEntityPattern(
            world.m_oWorld.AddPattern("DHEADMEMBER", {"VPLBRICK", "SGMCOCOMPANY", "SGMCOCOMPANYAGENT"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("DPLAIN", {"VPLBRICK"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("DBUILT", {"VPLBRICK", "SCNCOCONSTRUCTIONSTATE"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("DLEVEL", {"VPLDLEVEL"}));
        world.m_oEntities.AddEntityPattern(
            world.m_oWorld.AddPattern("DPROJECT", {"VPLBRICK", "SCNCOCONSTRUCTIONSTATE", "SCCOBUDGETAGENT"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("DJUNCTION", {"VPLDJUNCTION"}));
        // Messages of type 0 are the ones counted as deletions, and their data is the entity. The
        // handler captures this fixture, so the connection must not outlive it.
        m_oConnection = world.m_oMessenger.Connect([this](const cmeMessage& message) {
            if (message.GetType() == 0)
                deleted.push_back(static_cast<ceEntity*>(message.GetData()));
        });
    }
    ~EntityDestructor() override
    {
        // The connection is cut first, so nothing sent during the teardown below reaches the
        // handler. The companies are then detached while their member agents still exist, because
        // destroying the entities first would leave the companies pointing at dead agents.
        m_oConnection.disconnect();
        for (auto& company : m_vCompanies)
            company->DetachAll();
        // Entities go before the section pools they were created from are closed.
        world.m_oEntities.DestroyAllEntities();
        m_oConstructions.Exit();
        m_oBudgets.Exit();
    }
    // A file that cannot be made into an entity fails the test without stopping it, and null is
    // returned, so callers that go on to use the entity have to check it.
    ceEntity* Make(const char* file)
    {
        ceEntity* entity = world.m_oEntities.CreateEntity(file, true);
        EXPECT_NE(nullptr, entity) << file;
        if (entity)
            entity->Enable();
        return entity;
    }
    // The cast is unchecked and the result is not tested, so this is meant for entities whose
    // pattern contains SCNCOCONSTRUCTIONSTATE.
    static scnCoConstructionState* Construction(ceEntity* entity)
    {
        return static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    }
    // The head's company (made once) takes the member's agent.
    void Join(ceEntity* head, ceEntity* member)
    {
        auto* component = static_cast<sgmCoCompany*>(head->GetComponent(sgmCoCompany::E_COMPONENT_TYPE));
        auto* agent = static_cast<sgmCoCompanyAgent*>(member->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
        // A failed ASSERT leaves Join but not the test that called it. The test would then go on
        // with an unlinked company.
        ASSERT_NE(nullptr, component);
        ASSERT_NE(nullptr, agent);
        // The first join makes the company and later ones reuse it, so joining two members to one
        // head gives one company with two members. The unique_ptr keeps the company's address
        // stable when the vector grows.
        if (!component->GetCompany())
        {
            m_vCompanies.push_back(std::make_unique<sgmCompany>());
            component->SetCompany(m_vCompanies.back().get());
        }
        // The link is made in both directions: the agent knows its company, and the company lists
        // the agent. Setting one side alone would leave either the way from member to head or the
        // walk over the members incomplete.
        agent->SetCompany(component->GetCompany());
        component->GetCompany()->AddMember(agent);
    }

    // The world is declared first and so destroyed last, after the section pools and the companies
    // that were used with it.
    vplPlacementWorld world;
    ceTypedPrototypeSectionPool<scnPsConstruction> m_oConstructions;
    ceTypedPrototypeSectionPool<scPsBudgetAgent> m_oBudgets;
    vplPlacementEntityDestructor destructor;
    std::vector<ceEntity*> deleted;
    std::vector<std::unique_ptr<sgmCompany>> m_vCompanies;
    boost::signals2::connection m_oConnection;
};
} // namespace

TEST_F(EntityDestructor, ListHoldsEachEntityOnce)
{
    ceEntity* a = Make("destr_plaza.class");
    ceEntity* b = Make("destr_built.class");
    destructor.AddEntity(a);
    // Null is ignored, and so is the second a below. Four calls leave two entries, in the order in
    // which they were first added.
    destructor.AddEntity(nullptr);
    destructor.AddEntity(b);
    destructor.AddEntity(a);
    ASSERT_EQ(2u, destructor.GetEntities().size());
    EXPECT_EQ(a, destructor.GetEntities()[0]);
    EXPECT_EQ(b, destructor.GetEntities()[1]);
    destructor.ClearEntities();
    EXPECT_TRUE(destructor.GetEntities().empty());
}

TEST_F(EntityDestructor, QuestionsTable)
{
    struct Row
    {
        const char* file;
        s32 state; // -1: as created
        bool freeBuild;
        bool canDestroy;
        bool blocking;
        f64 cost;
    };
    // CanDestroy and IsBlocking are separate questions. The fixed building may be destroyed and
    // still blocks a placement, while a building already in DESTROYING gives false to both. Free
    // build changes the blocking answer and leaves the cost alone: destr_fixed costs 60 either
    // way.
    const Row rows[] = {
        {"destr_plaza.class", -1, false, true, false, 40.0}, // no construction state: never blocks
        {"destr_built.class", scnEConstructionState_NORMAL, false, true, false, 25.0},
        {"destr_built.class", scnEConstructionState_DESTROYING, false, false, false, 25.0},
        {"destr_fixed.class", scnEConstructionState_NORMAL, false, true, true, 60.0}, // not destroyable
        {"destr_fixed.class", scnEConstructionState_NORMAL, true, true, false, 60.0}, // free build: nothing blocks
        // A blueprint project's building is refused whatever "Construction/IsDestroyable" says, but free
        // build refuses nothing; a budget agent without a project changes nothing.
        {"destr_project.class", scnEConstructionState_NORMAL, false, true, true, 30.0},
        {"destr_project.class", scnEConstructionState_NORMAL, true, true, false, 30.0},
        {"destr_agent.class", scnEConstructionState_NORMAL, false, true, false, 30.0},
        {"destr_level.class", -1, false, false, false, 0.0},
        {"destr_junction.class", -1, false, false, false, 0.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        // The state manager is not handed to the destructor, so its existence alone has to make it
        // found. It lives for one row, which puts the next row back to normal building.
        std::unique_ptr<vbStateManager> states;
        if (row.freeBuild)
        {
            states = std::make_unique<vbStateManager>();
            states->SetFlag(true);
        }
        ceEntity* entity = Make(row.file);
        ASSERT_NE(nullptr, entity);
        // Rows with -1 skip this. Among them are entities without a construction state, for which
        // there is nothing to set.
        if (row.state >= 0)
            Construction(entity)->SetState(row.state);
        EXPECT_EQ(row.canDestroy, destructor.CanDestroy(entity));
        EXPECT_EQ(row.blocking, destructor.IsBlocking(entity));
        EXPECT_DOUBLE_EQ(row.cost, destructor.GetDestructionCost(entity));
    }
    EXPECT_FALSE(destructor.CanDestroy(nullptr));
    EXPECT_FALSE(destructor.IsBlocking(nullptr));
}

TEST_F(EntityDestructor, FlaggedEntityIsNeitherDestroyableNorATarget)
{
    ceEntity* entity = Make("destr_plaza.class");
    vplTestBoxShape shape(sclECollisionType_ENTITYPOS, 0.f, 0.f, 1.f, 1.f, entity);
    // Asked once before flagging, so that the null result further down can be put down to the flag
    // and not to the shape.
    EXPECT_EQ(entity, destructor.ResolveTarget(&shape));
    entity->SetFlagged();
    EXPECT_FALSE(destructor.CanDestroy(entity));
    EXPECT_EQ(nullptr, destructor.ResolveTarget(&shape));
}

TEST_F(EntityDestructor, TargetOfShapeByType)
{
    ceEntity* entity = Make("destr_plaza.class");
    const struct
    {
        sclECollisionType type;
        bool target;
    } rows[] = {
        {sclECollisionType_ENTITYPOS, true},
        {sclECollisionType_FOREST, false},
        {sclECollisionType_TRANSPORTJUNCTION, false},
        {sclECollisionType_TERRAINBORDER, false},
    };
    // Every shape carries the same entity, so the type alone decides. A FOREST shape gives null
    // although it has an entity.
    for (const auto& row : rows)
    {
        vplTestBoxShape shape(row.type, 0.f, 0.f, 1.f, 1.f, entity);
        EXPECT_EQ(row.target ? entity : nullptr, destructor.ResolveTarget(&shape)) << (s32)row.type;
    }
    // The cast picks the overload. ResolveTarget also takes a surface pointer, so a bare nullptr
    // would be ambiguous.
    EXPECT_EQ(nullptr, destructor.ResolveTarget(static_cast<const sclCollisionShape*>(nullptr)));
}

TEST_F(EntityDestructor, DestroySendsTheDeleteMessageExceptForJunctions)
{
    ceEntity* plaza = Make("destr_plaza.class");
    ceEntity* junction = Make("destr_junction.class");
    // The junction and null go first, while the list is still empty, so an empty list afterwards
    // proves that neither of them sent a message.
    destructor.Destroy(junction);
    destructor.Destroy(nullptr);
    EXPECT_TRUE(deleted.empty());
    destructor.Destroy(plaza);
    ASSERT_EQ(1u, deleted.size());
    EXPECT_EQ(plaza, deleted[0]);
}

TEST_F(EntityDestructor, ACompanyGoesThroughItsHeadAndCostsItsMembersToo)
{
    ceEntity* head = Make("destr_head.class");
    ceEntity* member = Make("destr_member.class");
    ceEntity* other = Make("destr_member.class");
    ASSERT_TRUE(head && member && other);
    // Both joins go to the same head, which makes one company with two members.
    Join(head, member);
    Join(head, other);
    vplTestBoxShape shape(sclECollisionType_ENTITYPOS, 0.f, 0.f, 1.f, 1.f, member);
    vplDestrTestSurface surface(ssfESurfaceType_PLACEMENTSURFACE, member);
    const struct
    {
        const char* what;
        ceEntity* entity;
        bool canDestroy;
        ceEntity* target;
        f64 cost;
    } rows[] = {
        {"a member", member, false, head, 7.0},
        {"the head", head, true, head, 100.0 + 7.0 + 7.0},
    };
    // A member cannot be destroyed by itself and resolves to its head, yet its own cost is still
    // just 7. The head costs its own 100 plus 7 for each of the two members, 114 in all.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.canDestroy, destructor.CanDestroy(row.entity));
        vplTestBoxShape own(sclECollisionType_ENTITYPOS, 0.f, 0.f, 1.f, 1.f, row.entity);
        EXPECT_EQ(row.target, destructor.ResolveTarget(&own));
        EXPECT_DOUBLE_EQ(row.cost, destructor.GetDestructionCost(row.entity));
    }
    // The member is looked up once by collision shape and once by surface, since each has its own
    // overload and both must lead to the head.
    EXPECT_EQ(head, destructor.ResolveTarget(&shape));
    EXPECT_EQ(head, destructor.ResolveTarget(&surface));
}

TEST_F(EntityDestructor, ACompanyCycleStopsAndIsLoggedOnce)
{
    ceEntity* first = Make("destr_headmember.class");
    ceEntity* second = Make("destr_headmember.class");
    ASSERT_TRUE(first && second);
    // The two joins close the circle: the second is a member of the first's company, and the first
    // is a member of the second's.
    Join(first, second);
    Join(second, first);
    // Clearing here limits the counts below to errors caused by the cost questions.
    world.m_oLog.Clear();
    const char* error = "vplPlacementEntityDestructor: a company is among its own members' companies";
    // first: its own 3, the second's 3; the second's member (first) is not counted again.
    EXPECT_DOUBLE_EQ(6.0, destructor.GetDestructionCost(first));
    EXPECT_EQ(1u, world.m_oLog.Count(oxLogType_ERROR, error));
    // A later question reports it again, once.
    EXPECT_DOUBLE_EQ(6.0, destructor.GetDestructionCost(second));
    // The log was not cleared in between, so 2 means one report for each question. What a walk
    // remembers about visited companies therefore lasts for a single question; if it were kept,
    // this cost would fall short of 6.
    EXPECT_EQ(2u, world.m_oLog.Count(oxLogType_ERROR, error));
}

TEST_F(EntityDestructor, SurfacesResolveToTheirEntityExceptPreviews)
{
    ceEntity* plaza = Make("destr_plaza.class");
    const struct
    {
        ssfESurfaceType type;
        bool target;
    } rows[] = {
        {ssfESurfaceType_PLACEMENTSURFACE, true},   {ssfESurfaceType_PLACEMENTROUTE, true},
        {ssfESurfaceType_PLACEMENTBUILDING, false}, {ssfESurfaceType_PLACEMENTROAD, false},
        {ssfESurfaceType_PLACEMENTZONE, false},
    };
    // All surfaces name the same plaza, so again the type alone decides. A placement surface or
    // route leads to its entity, while the building, road and zone types do not.
    for (const auto& row : rows)
    {
        vplDestrTestSurface surface(row.type, plaza);
        EXPECT_EQ(row.target ? plaza : nullptr, destructor.ResolveTarget(&surface)) << (s32)row.type;
    }
    EXPECT_EQ(nullptr, destructor.ResolveTarget(static_cast<const ssfSurface*>(nullptr)));
    // An object's surface without owner has no entity; a flagged entity is no target.
    vplObjectPlacementSurface object(nullptr, true);
    EXPECT_EQ(nullptr, destructor.ResolveTarget(&object));
    // The surface is made before the plaza is flagged, so the flag has to be read when the target
    // is asked for. The same type gave the plaza in the table above.
    vplDestrTestSurface flagged(ssfESurfaceType_PLACEMENTSURFACE, plaza);
    plaza->SetFlagged();
    EXPECT_EQ(nullptr, destructor.ResolveTarget(&flagged));
}

TEST_F(EntityDestructor, TheCommitDestroysWhatMayGoQueuesLinesAndClearsTheList)
{
    // The transport manager is not passed to the destructor either. It has to exist before the
    // commit so that the removed line has somewhere to go.
    stTransportManager transport(nullptr);
    ceEntity* plaza = Make("destr_plaza.class");
    ceEntity* dying = Make("destr_built.class");
    ceEntity* junction = Make("destr_junction.class");
    ceEntity* line = Make("destr_line.class");
    ceEntity* head = Make("destr_head.class");
    ceEntity* member = Make("destr_member.class");
    ASSERT_TRUE(plaza && dying && junction && line && head && member);
    Join(head, member);
    Construction(dying)->SetState(scnEConstructionState_DESTROYING);
    // Six adds with the line given twice leave five entries.
    for (ceEntity* entity : {dying, junction, line, member, plaza, line})
        destructor.AddEntity(entity);
    ASSERT_EQ(5u, destructor.GetEntities().size());
    // Of the five, the building in DESTROYING, the junction and the member are refused, the line
    // is queued and the plaza is sent a delete message. The member does not pull in its head,
    // which was not in the list. Refused entries leave the list as well.
    destructor.DestroyEntities();
    EXPECT_TRUE(destructor.GetEntities().empty());
    // Only the plaza is sent away; the line waits at the transport manager, once.
    ASSERT_EQ(1u, deleted.size());
    EXPECT_EQ(plaza, deleted[0]);
    ASSERT_EQ(1u, transport.GetChangeSet().m_vpRemovedLines.size());
    EXPECT_EQ(line, transport.GetChangeSet().m_vpRemovedLines[0]);
    // The line is queued again only once.
    destructor.Destroy(line);
    EXPECT_EQ(1u, transport.GetChangeSet().m_vpRemovedLines.size());
    // The pending removal is dropped while the line entity and the local transport manager both
    // still exist.
    transport.GetChangeSet().Reset();
}

TEST_F(EntityDestructor, TheDeleterFreesADestructorOfTheMemoryManager)
{
    // The object comes from OX_NEW, so the shared_ptr is given the matching deleter. Its default
    // would be a plain delete, which does not pair with that allocation.
    std::shared_ptr<vplPlacementEntityDestructor> held(OX_NEW(1) vplPlacementEntityDestructor(),
                                                       &vplDeleteEntityDestructor);
    held->AddEntity(Make("destr_plaza.class"));
    EXPECT_EQ(1u, held->GetEntities().size());
    // This is the last reference, so the deleter runs here with an entity still listed. The entity
    // belongs to the world and is destroyed by the fixture.
    held.reset();
    // The deleter also has to accept null, which is tried by calling it directly.
    vplDeleteEntityDestructor(nullptr);
}
