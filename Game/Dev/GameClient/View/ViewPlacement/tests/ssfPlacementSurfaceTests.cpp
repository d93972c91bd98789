// The placement surface: its update hands the state's entity to the list asked
// for, runs the tool until the surface is done, its validation is the tool's,
// and its embedded state's preview goes with it.
#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>
#include <memory>
#include <vector>

#include "cmeMessage.h"
#include "ssfPlacementSurface.h"
#include "ssfPolygon.h"
#include "vplPlacement.h"
#include "vplPlacementWorld.h"

namespace
{
// A tool whose update completes the state on its second call.
class ssfTestCompletingTool : public vplPlacement
{
public:
    bool Update(vplPlacementState* state) override
    {
        ++m_uUpdates;
        // Written on every call from the count: the first call gives 1 >= 2 and clears the flag,
        // the second gives 2 >= 2 and sets it. The state is dereferenced unchecked, so a caller
        // must pass one.
        state->m_bComplete = m_uUpdates >= 2;
        return true;
    }
    bool Validate(vplPlacementState*) override
    {
        ++m_uValidations;
        return m_bValid;
    }
    u32 m_uUpdates = 0;
    u32 m_uValidations = 0;
    bool m_bValid = true;
};

// Done once its tool completed the state.
class ssfTestPlacementSurface : public ssfPlacementSurface
{
public:
    // The tool is only borrowed, so it has to outlive the surface; both tests declare it first for
    // that reason.
    ssfTestPlacementSurface(void* owner, vplPlacement* tool) : ssfPlacementSurface(owner), m_pTool(tool) {}
    bool Update(ssfPlacementSurfaceLists* lists, bool useSecondList) override
    {
        const bool result = ssfPlacementSurface::Update(lists, useSecondList);
        // Read after the base update, so a state completed in this call makes the surface done in
        // the same call, not one call later.
        SetDone(GetState().IsComplete());
        return result;
    }
    vplPlacement* GetTool() override { return m_pTool; }
    bool Create(const oxVector<P3f>&) override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vVertices; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }

private:
    vplPlacement* m_pTool;
    oxVector<ssfSurfacePart*> m_vpParts;
    ssfPolygon m_Outline;
    oxVector<P3f> m_vVertices;
};
} // namespace

TEST(PlacementSurface, ASurfaceWhoseToolCompletesItsStateIsDone)
{
    vplPlacementWorld world;
    ssfTestCompletingTool tool;
    int owner = 0;
    ssfTestPlacementSurface surface(&owner, &tool);
    EXPECT_EQ(ssfESurfaceType_PLACEMENTSURFACE, surface.GetType());
    EXPECT_TRUE(surface.IsKindOf(ssfESurfaceType_PLACEMENTSURFACE));
    EXPECT_FALSE(surface.IsKindOf(ssfESurfaceType_ZONE));
    EXPECT_EQ(&owner, surface.GetOwner());
    EXPECT_FALSE(surface.IsDone());
    ASSERT_TRUE(surface.GetState().PrepareFromPrototype(world.m_oEntities.GetPrototype("plain.class")));
    ceEntity* entity = surface.GetState().GetEntity();
    ASSERT_NE(nullptr, entity);
    ssfPlacementSurfaceLists lists;
    // The rows share one surface and one pair of lists, so their counts add up and their order
    // matters. The third row still appends the entity to the first list, taking it from 1 to 2,
    // while the tool's count stays at 2.
    const struct
    {
        bool second;
        bool done;
        u32 toolUpdates;
        size_t first;
        size_t secondCount;
    } rows[] = {
        {false, false, 1, 1, 0},
        {true, true, 2, 1, 1},
        // Done: the tool is not asked again.
        {false, true, 2, 2, 1},
    };
    for (const auto& row : rows)
    {
        EXPECT_TRUE(surface.Update(&lists, row.second));
        EXPECT_EQ(row.done, surface.IsDone());
        EXPECT_EQ(row.toolUpdates, tool.m_uUpdates);
        EXPECT_EQ(row.first, lists.m_vFirst.size());
        EXPECT_EQ(row.secondCount, lists.m_vSecond.size());
    }
    EXPECT_EQ(entity, lists.m_vFirst[0]);
    // Without lists nothing is handed on.
    EXPECT_TRUE(surface.Update(nullptr, false));
    EXPECT_EQ(2u, lists.m_vFirst.size());
    tool.m_bValid = false;
    EXPECT_FALSE(surface.Validate());
    // Counted over the whole test, so a validation made by any of the updates above would fail
    // here too.
    EXPECT_EQ(1u, tool.m_uValidations);
}

TEST(PlacementSurface, TheStatesPreviewIsDeletedWithTheSurface)
{
    vplPlacementWorld world;
    std::vector<ceEntity*> deleted;
    // The lambda holds a reference to the local vector, and a plain Boost connection does not
    // disconnect when it goes out of scope. Hence the explicit disconnect at the end, before the
    // vector is destroyed.
    boost::signals2::connection connection = world.m_oMessenger.Connect([&](const cmeMessage& message) {
        if (message.GetType() == 0)
            deleted.push_back(static_cast<ceEntity*>(message.GetData()));
    });
    ssfTestCompletingTool tool;
    auto surface = std::make_unique<ssfTestPlacementSurface>(nullptr, &tool);
    ASSERT_TRUE(surface->GetState().PrepareFromPrototype(world.m_oEntities.GetPrototype("plain.class")));
    // Fetched while the surface still exists; after the reset the pointer is only compared, never
    // dereferenced.
    ceEntity* preview = surface->GetState().GetEntity();
    ASSERT_NE(nullptr, preview);
    EXPECT_TRUE(deleted.empty());
    surface.reset();
    // Comparing whole vectors demands exactly one deletion message, so a second one for the same
    // preview would also fail.
    EXPECT_EQ((std::vector<ceEntity*>{preview}), deleted);
    connection.disconnect();
}
