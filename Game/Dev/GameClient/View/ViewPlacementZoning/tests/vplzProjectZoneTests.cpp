// The project zone tool over the zoning world's factory and recording tools:
// its open element among its children, closing, forgetting and committing;
// then the project zone component running the PROJECT section's hooks, counted
// by the test project's Lua table with the arguments they were given.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sbSimLinks.h"
#include "vplzCoProjectZone.h"
#include "vplzProjectElement.h"
#include "vplzProjectWorld.h"
#include "vplzProjectZone.h"
#include "vplzZoneWorld.h"

namespace
{
// Fixture for the zone tool tests. The tool is built on the component's address, so the component
// is declared first: it is constructed before the tool and destroyed after it.
struct ProjectZone : vplzZoneWorld
{
    ProjectZone() : zone(&component) {}
    // Clearing in the destructor body gives up the remaining children while the component and the
    // base world, with its factory and recording tools, still exist. Members and base are
    // destroyed only after this body.
    ~ProjectZone() override { zone.Clear(); }
    // Counts entries instead of searching for one, so a child listed twice shows as 2, which a
    // plain "is it there" test would miss.
    u32 CountOf(const vplzPlacementSurface* surface) const
    {
        u32 count = 0;
        for (const vplzPlacementSurface* child : zone.GetSurfaces())
            count += child == surface ? 1u : 0u;
        return count;
    }

    vplzCoProjectZone component;
    vplzProjectZone zone;
};

TEST_F(ProjectZone, TheOpenElementAmongTheChildren)
{
    struct Row
    {
        const char* name;
        // The lambdas capture nothing and get the fixture as an argument, so they reach its public
        // members through t.
        std::function<void(ProjectZone&)> run;
    };
    const Row rows[] = {
        {"closing with none open answers false and changes nothing",
         [](ProjectZone& t) {
             // Child() makes the surface through the factory, so the live count is 1 here even
             // though nothing is open. The refused close must leave both that count and the child
             // list alone.
             vplzPlacementSurface* child = t.Child(ssfESurfaceType_PLACEMENTBUILDING, true);
             t.zone.AddSurface(child);
             EXPECT_FALSE(t.zone.CloseElement());
             EXPECT_EQ(1u, t.zone.GetSurfaces().size());
             EXPECT_EQ(1u, t.Factory().GetLiveCount());
             // Once open, closing gives the child back to the factory.
             EXPECT_TRUE(t.zone.OpenElement(child));
             EXPECT_TRUE(t.zone.CloseElement());
             EXPECT_EQ(nullptr, t.zone.GetOpenElement());
             EXPECT_TRUE(t.zone.GetSurfaces().empty());
             EXPECT_EQ(0u, t.Factory().GetLiveCount());
             EXPECT_FALSE(t.zone.CloseElement());
         }},
        {"opening a child twice leaves one entry",
         [](ProjectZone& t) {
             vplzPlacementSurface* child = t.Child(ssfESurfaceType_PLACEMENTROAD, true);
             // This one is never passed to AddSurface. The count of two children further down
             // therefore shows that OpenElement itself adds a surface that is not yet a child.
             vplzPlacementSurface* other = t.Child(ssfESurfaceType_PLACEMENTROAD, true);
             t.zone.AddSurface(child);
             EXPECT_TRUE(t.zone.OpenElement(child));
             EXPECT_TRUE(t.zone.OpenElement(child));
             EXPECT_EQ(1u, t.CountOf(child));
             // A second element replaces the open one, which stays a child.
             EXPECT_TRUE(t.zone.OpenElement(other));
             EXPECT_EQ(other, t.zone.GetOpenElement());
             EXPECT_EQ(2u, t.zone.GetSurfaces().size());
             // Opening null is accepted by the tool and neither adds a null entry nor drops a
             // child: the count stays 2.
             EXPECT_TRUE(t.zone.OpenElement(nullptr));
             EXPECT_EQ(2u, t.zone.GetSurfaces().size());
         }},
        {"a forgotten element stays a child and is committed by Finish",
         [](ProjectZone& t) {
             vplzPlacementSurface* child = t.Child(ssfESurfaceType_PLACEMENTBUILDING, true);
             // The address is taken before Finish because Finish empties the child list.
             // Afterwards it serves only as the key under which the recording tools kept their
             // calls, and the record must be exactly "C".
             const vplPlacementState* state = &child->GetState();
             t.zone.OpenElement(child);
             t.zone.ForgetElement();
             EXPECT_EQ(nullptr, t.zone.GetOpenElement());
             EXPECT_EQ(1u, t.CountOf(child));
             EXPECT_TRUE(t.zone.Finish());
             EXPECT_EQ("C", t.tools.Of(state));
             EXPECT_TRUE(t.zone.GetSurfaces().empty());
         }},
        {"clearing with an element open leaves none open",
         [](ProjectZone& t) {
             t.zone.OpenElement(t.Child(ssfESurfaceType_PLACEMENTBUILDING, false));
             EXPECT_TRUE(t.zone.Clear());
             EXPECT_EQ(nullptr, t.zone.GetOpenElement());
             EXPECT_FALSE(t.zone.CloseElement());
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ProjectZone* self = this;
        row.run(*self);
        // All rows share one fixture. Clearing the zone and then the recorded calls keeps a row
        // from seeing earlier children, or calls recorded under a state address that a later child
        // happens to reuse.
        zone.Clear();
        tools.m_oCalls.clear();
    }
}

TEST_F(ProjectZone, KindsTypeAndComponent)
{
    struct Row
    {
        s32 type;
        bool kind;
    };
    // A project counts as its own type and as a zone, but not as a road map. It also answers false
    // for the general PLACEMENTSURFACE type, so code cannot use that value to recognise it.
    const Row rows[] = {{ssfESurfaceType_PROJECT, true},
                        {ssfESurfaceType_ZONE, true},
                        {ssfESurfaceType_ROADMAP, false},
                        {ssfESurfaceType_PLACEMENTSURFACE, false}};
    for (const Row& row : rows)
        EXPECT_EQ(row.kind, zone.IsKind(row.type)) << row.type;
    EXPECT_EQ(ssfESurfaceType_PROJECT, zone.GetType());
    EXPECT_EQ(&component, zone.GetComponent());
    // The base's cost runs for the zone: the valid children's costs are summed.
    zone.AddSurface(Child(ssfESurfaceType_PLACEMENTBUILDING, true));
    vplPlacementState state;
    zone.EvaluateCost(state);
    EXPECT_FLOAT_EQ(0.f, state.m_fBuildCost); // the child has no entity
}

// The hooks of the test project, with the entity handle seam filled so that the
// arguments show entities as handles.
struct ProjectZoneHooks : vplzProjectPlacementFixture
{
    // Every entity gives 77 and null gives 0. A Lua check against 77 thus proves that an entity
    // arrived as a handle, not which entity it was.
    static u32 Handle(ceEntity* entity) { return entity ? 77u : 0u; }
    // The seam lives in the shared sbSimLinks instance. The old function is saved in the
    // initializer list, before the body overwrites it, and the destructor puts it back for
    // whatever runs next.
    ProjectZoneHooks() : saved(sbSimLinks::s_Get().m_pfnEntityHandle)
    {
        sbSimLinks::s_Get().m_pfnEntityHandle = &Handle;
    }
    ~ProjectZoneHooks() override { sbSimLinks::s_Get().m_pfnEntityHandle = saved; }
    sbSimLinks::EntityHandleFn saved;
};

// The rows are one continuous session on a single project, not independent cases. The Lua counters
// and the element list carry over, so nElementClose goes 0, 1, 2 and stays 2; moving or removing a
// row changes what the later ones expect.
TEST_F(ProjectZoneHooks, EachHookIsCalledWithItsArguments)
{
    vplzCoProjectZone* project = OpenProject();
    ASSERT_NE(nullptr, project);
    ASSERT_NE(nullptr, project->GetProjectZone());
    EXPECT_TRUE(project->GetProjectZone()->IsKind(ssfESurfaceType_PROJECT));
    vplPlacementState& state = manager->GetState();
    struct Row
    {
        const char* name;
        std::function<void()> act;
        const char* check; // a Lua expression that must be true
        // Elements the project holds after the step, and below it whether one is still open.
        // Cancel separates the two: one element is left, none open.
        u32 elements;
        bool open;
    };
    const Row rows[] = {
        {"close with none open calls nothing", [&] { EXPECT_FALSE(project->CloseElement()); },
         "ProjectTest.nElementClose == 0", 0, false},
        {"open passes the element's entity as its handle",
         [&] { ASSERT_TRUE(tool->AddElement(&state, "proj_house.class", "")); },
         "ProjectTest.nElementOpen == 1 and ProjectTest.vOpened[1] == 77", 1, true},
        {"close passes the record and true, the element is given back", [&] { EXPECT_TRUE(project->CloseElement()); },
         "ProjectTest.nElementClose == 1 and ProjectTest.vCloseFlags[1] == true", 0, false},
        {"cancel passes false, the element stays",
         [&] {
             // The road added here outlives its row. The last row counts on it: it is the one
             // placed entity, and since cancel left nothing open, the current list is empty.
             ASSERT_TRUE(tool->AddElement(&state, "proj_road.class", ""));
             project->CancelElement();
         },
         "ProjectTest.nElementClose == 2 and ProjectTest.vCloseFlags[2] == false", 1, false},
        {"cancel with none open calls nothing", [&] { project->CancelElement(); }, "ProjectTest.nElementClose == 2", 1,
         false},
        {"validation sees the placed element, the project entity as a handle",
         [&] {
             // The table's validation function is replaced at run time by one that copies what it
             // sees into ProjectTest, where the check can read it after the call has returned.
             ASSERT_TRUE(lua.Run(
                 "ProjectTest.nValidation = 0 function ProjectTest.OnProjectValidation(s) ProjectTest.nValidation = "
                 "ProjectTest.nValidation + 1 ProjectTest.nPlaced = #s.vPlacedEntities "
                 "ProjectTest.nCurrent = #s.vCurrentEntities ProjectTest.project = s.pProjectEntity "
                 "s.bIsValid = true end"));
             project->Validate(state);
         },
         "ProjectTest.nValidation == 1 and ProjectTest.nPlaced == 1 and ProjectTest.nCurrent == 0 and "
         "ProjectTest.project == 77",
         1, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.act();
        // Hook functions run during the act, but script texts wait for the script update. Flushing
        // here runs those queued by this row before its check, so they do not spill into the next
        // one.
        lua.Flush();
        // Number gives a Lua true as 1, so a whole condition can be compared as one number; the
        // condition is printed when it fails.
        EXPECT_EQ(1.0, Number(row.check)) << row.check;
        EXPECT_EQ(row.elements, (u32)project->GetElements().size());
        EXPECT_EQ(row.open, project->GetOpenElement() != nullptr);
    }
}

TEST_F(ProjectZoneHooks, AFailingScriptStopsAtTheProtectedCallAndTheHookAnswersFalse)
{
    vplzCoProjectZone* project = OpenProject();
    ASSERT_NE(nullptr, project);
    vplzPsProject* section = project->GetProjectSection();
    ASSERT_NE(nullptr, section);
    // The script sets bIsValid to true before it raises its error. The record must still be false
    // afterwards, which shows that a failed call hands nothing back, not even what was set before
    // the failure.
    ASSERT_TRUE(lua.Run("function ProjectTest.OnProjectValidation(s) s.bIsValid = true error('broken') end "
                        "function ProjectTest.OnElementOpen(e) error('broken') end"));
    // The log is emptied so that the single error counted below can only come from the validation
    // call that follows.
    world.m_oLog.Clear();
    vplzProjectState record;
    EXPECT_FALSE(section->OnProjectValidation(record));
    EXPECT_FALSE(record.m_bValid);
    EXPECT_EQ(1u,
              world.m_oLog.Count(oxLogType_ERROR, "vplzPsProject : the script function OnProjectValidation failed"));
    EXPECT_FALSE(section->OnElementOpen(nullptr));
    // The project's validation is false with it.
    EXPECT_FALSE(project->Validate(manager->GetState()));
    // A script that runs answers true.
    EXPECT_TRUE(section->OnElementClose(record, true));
}
} // namespace

namespace
{
TEST_F(ProjectZoneHooks, AnOutlineReachesTheToolAsItIs)
{
    vplzCoProjectZone* project = OpenProject();
    ASSERT_NE(nullptr, project);
    // A closing point on the first stays: the project keeps every point.
    const oxVector<P3f> closed = {P3f(0.f, 0.f, 0.f), P3f(4.f, 0.f, 0.f), P3f(4.f, 4.f, 0.f), P3f(0.f, 0.f, 0.f)};
    // The flag is raised first so that finding it false after Update proves that Update lowered
    // it.
    project->SetFlag(true);
    EXPECT_TRUE(project->Update(closed));
    EXPECT_TRUE(project->IsSurfaceValid());
    EXPECT_FALSE(project->GetFlag());
    EXPECT_EQ(4u, (u32)project->GetProjectZone()->GetVertices().size());
    project->GetProjectZone()->Clear();
    // Without a zone tool the outline is refused.
    vplzCoProjectZone bare;
    EXPECT_FALSE(bare.Update(closed));
    EXPECT_FALSE(bare.IsSurfaceValid());
    EXPECT_EQ(nullptr, bare.GetOpenElement());
    // Null is refused here, although the zone tool itself accepts it: the false comes from there
    // being no tool, not from the argument.
    EXPECT_FALSE(bare.OpenElement(nullptr));
    EXPECT_FALSE(bare.CloseElement());
    vplPlacementState state;
    EXPECT_FALSE(bare.Validate(state));
}
} // namespace
