// The layout controller's walk over the pending components of the layout manager's list:
// the same rebuilds, in the same order and with the same budget left, as the walk over
// the whole list, whichever components became pending, left the list or came into it.
#include <string>
#include <vector>

#include "cglTimeDesc.h"
#include "sltLayoutComponentWorld.h"
#include "sltLayoutManager.h"

namespace
{
// What one walk did: the entities rebuilt in turn, the budget left, whether it ran out,
// and the components still pending after it.
struct WalkResult
{
    std::vector<ceEntity*> m_vRebuilt;
    u32 m_uBudgetLeft = 0;
    bool m_bRanOut = false;
    std::vector<bool> m_vPendingAfter;
};
} // namespace

class LayoutPendingWalk : public sltLayoutComponentWorld
{
protected:
    enum EState
    {
        E_WAITING,      // not pending
        E_PENDING,      // pending, entity in service
        E_DISABLED,     // pending, entity disabled
        E_CONSTRUCTING, // pending, building under construction
        E_FLAGGED,      // pending, entity marked as being destroyed
    };
    struct Made
    {
        ceEntity* m_pEntity = nullptr;
        sltCoLayouts* m_pLayouts = nullptr;
        EState m_eState = E_WAITING;
    };

    // A building whose layout has that many trees, in that state after a quick build.
    Made Make(u32 trees, EState state)
    {
        const std::string path = "walk_" + std::to_string(m_uLayouts++) + ".layout";
        Layout(path.c_str(), "", std::vector<sltELayoutEntryType>(trees, sltELayoutEntryType_TREE));
        Made made;
        made.m_pEntity = Building({path}, state == E_CONSTRUCTING);
        made.m_pLayouts = LayoutsOf(made.m_pEntity);
        made.m_eState = state;
        return made;
    }
    // Each component's pending flag and quick build as its state asks, again before each walk;
    // the last listed first, so that the order the flags are set in is not the list's.
    static void Prepare(const std::vector<Made>& made)
    {
        for (auto m = made.rbegin(); m != made.rend(); ++m)
        {
            m->m_pLayouts->SetPending(m->m_eState != E_WAITING);
            m->m_pLayouts->Rebuild(false);
        }
    }
    static void ApplyStates(const std::vector<Made>& made)
    {
        for (const Made& m : made)
            if (m.m_eState == E_DISABLED)
                m.m_pEntity->Disable();
            else if (m.m_eState == E_FLAGGED)
                m.m_pEntity->SetFlagged();
            else if (m.m_eState == E_CONSTRUCTING)
                static_cast<scnCoConstructionState*>(
                    m.m_pEntity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
                    ->SetState(scnEConstructionState_CONSTRUCTING);
    }
    WalkResult Walk(const std::vector<Made>& made, u32 budget, bool pendingOnly)
    {
        Prepare(made);
        m_vMessages.clear();
        Controller().SetBudget(budget);
        WalkResult result;
        result.m_bRanOut = pendingOnly ? Controller().ProcessPendingLayouts(*m_pLayouts)
                                       : Controller().ProcessLayouts(m_pLayouts->GetLayoutComponents());
        result.m_vRebuilt = m_vMessages;
        result.m_uBudgetLeft = Controller().GetBudget();
        for (const Made& m : made)
            result.m_vPendingAfter.push_back(m.m_pLayouts->IsPending());
        return result;
    }
    void ExpectSameWalks(const std::vector<Made>& made, const std::vector<u32>& budgets)
    {
        for (u32 budget : budgets)
        {
            SCOPED_TRACE("budget " + std::to_string(budget));
            const WalkResult list = Walk(made, budget, false);
            const WalkResult pending = Walk(made, budget, true);
            EXPECT_EQ(list.m_vRebuilt, pending.m_vRebuilt);
            EXPECT_EQ(list.m_uBudgetLeft, pending.m_uBudgetLeft);
            EXPECT_EQ(list.m_bRanOut, pending.m_bRanOut);
            EXPECT_EQ(list.m_vPendingAfter, pending.m_vPendingAfter);
        }
    }
    u32 m_uLayouts = 0;
};

// Components in every state, some of them made pending late or taken out of the list and
// replaced: the pending walk rebuilds what the list walk rebuilds, in the list's order.
TEST_F(LayoutPendingWalk, SameRebuildsInTheListOrderAsTheWholeWalk)
{
    std::vector<Made> made;
    const std::pair<u32, EState> plan[] = {
        {3, E_PENDING},      {5, E_WAITING}, {2, E_PENDING},  {4, E_DISABLED}, {6, E_PENDING},
        {1, E_CONSTRUCTING}, {7, E_FLAGGED}, {2, E_PENDING},  {3, E_WAITING},  {8, E_PENDING},
        {1, E_PENDING},      {4, E_PENDING}, {2, E_DISABLED}, {5, E_PENDING},  {3, E_CONSTRUCTING},
    };
    for (const auto& [trees, state] : plan)
        made.push_back(Make(trees, state));
    // The second building leaves the list; one made after it comes last, pending.
    m_pLayouts->OnComponentRemoved(made[1].m_pEntity, made[1].m_pLayouts);
    made.erase(made.begin() + 1);
    made.push_back(Make(4, E_PENDING));
    // An early component becomes pending after the later ones did: its place, not the
    // moment it became pending, orders it.
    made[0].m_eState = E_WAITING;
    made[7].m_eState = E_PENDING;
    ApplyStates(made);
    // Budgets that end the walk at each rebuild, and one that lasts.
    ExpectSameWalks(made, {1, 2, 3, 5, 6, 9, 12, 14, 20, 27, 30, 1000});
    // The whole walk visits the others too but rebuilds only these.
    const WalkResult all = Walk(made, 1000, true);
    u32 rebuilt = 0;
    for (const Made& m : made)
        rebuilt += m.m_eState == E_PENDING ? 1u : 0u;
    EXPECT_EQ(rebuilt, all.m_vRebuilt.size());
}

// The pending index follows the flag however it is set: by the controller's rebuild, by a
// load of the component's chunk, by a component leaving or joining the list.
TEST_F(LayoutPendingWalk, TheIndexFollowsThePendingFlags)
{
    Made a = Make(2, E_PENDING), b = Make(2, E_PENDING), c = Make(2, E_WAITING);
    Prepare({a, b, c});
    const auto keys = [this] {
        std::vector<sltCoLayouts*> out;
        for (const auto& [key, layouts] : m_pLayouts->GetPendingComponents())
            out.push_back(layouts);
        return out;
    };
    EXPECT_EQ((std::vector<sltCoLayouts*>{a.m_pLayouts, b.m_pLayouts}), keys());
    c.m_pLayouts->SetPending(true);
    a.m_pLayouts->SetPending(false);
    EXPECT_EQ((std::vector<sltCoLayouts*>{b.m_pLayouts, c.m_pLayouts}), keys());
    m_pLayouts->OnComponentRemoved(b.m_pEntity, b.m_pLayouts);
    EXPECT_EQ((std::vector<sltCoLayouts*>{c.m_pLayouts}), keys());
    // Out of the list a pending flag is not indexed; listed again, the component comes last.
    b.m_pLayouts->SetPending(false);
    b.m_pLayouts->SetPending(true);
    EXPECT_EQ((std::vector<sltCoLayouts*>{c.m_pLayouts}), keys());
    m_pLayouts->ListComponent(b.m_pLayouts);
    EXPECT_EQ((std::vector<sltCoLayouts*>{c.m_pLayouts, b.m_pLayouts}), keys());
    EXPECT_EQ(b.m_pLayouts, m_pLayouts->GetLayoutComponents().back());
    // A reset empties the list and the index; the components' old keys no longer count.
    m_pLayouts->Reset(0);
    EXPECT_TRUE(m_pLayouts->GetPendingComponents().empty());
    a.m_pLayouts->SetPending(true);
    EXPECT_TRUE(m_pLayouts->GetPendingComponents().empty());
    EXPECT_FALSE(m_pLayouts->IsListed(*a.m_pLayouts));
}

// A frame's update over a city of layouts of which one is pending looks at that one alone.
TEST_F(LayoutPendingWalk, AFrameLooksAtThePendingComponentsOnly)
{
    std::vector<Made> made;
    for (u32 i = 0; i < 200; ++i)
        made.push_back(Make(1, i == 150 ? E_PENDING : E_WAITING));
    Prepare(made);
    Controller().SetProcessingEnabled(true);
    Controller().Update(cglTimeDesc());
    cglTimeDesc later;
    later.m_uFrame = 1000;
    Controller().Update(later);
    EXPECT_FALSE(made[150].m_pLayouts->IsPending());
    EXPECT_EQ(1u, Controller().GetLastVisitCount());
    Controller().Update(later);
    EXPECT_EQ(0u, Controller().GetLastVisitCount());
}
