// The richness layer function on the citizen rules' city: residents of homes and
// filled jobs of firms at the cells of their buildings.
#include <gtest/gtest.h>

#include "pesCitizenRulesWorld.h"
#include "pesLayerFunctions.h"
#include "sbCoEntityPosition.h"
#include "scCoBudgetAgent.h"
#include "slaLayerArray.h"

namespace
{
// Checks the richness layer function by placing two homes and one firm on separate cells of a grid
// and reading those cells back for each richness id. MoveTo puts a building on its cell through
// its entity's position component, and the function then fills the array from the residents and
// the jobs.
class LayerRulesRichness : public pesCitizenRulesWorld
{
protected:
    static void MoveTo(ceComponent* component, f32 x)
    {
        auto* position = static_cast<sbCoEntityPosition*>(
            component->GetEntity()->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, position);
        position->SetPosition(P3f(x, 0.0f, 0.0f));
    }
};
} // namespace

TEST_F(LayerRulesRichness, ResidentsAndFilledJobsOfOneLevelOrAll)
{
    sczCoCitizenHome* poor = NewHome(4, 1);
    sczCoCitizenHome* rich = NewHome(4, 2);
    MoveTo(poor, 0.0f);    // cell (32, 32) of the 64 x 64 grid
    MoveTo(rich, 1000.0f); // cell (47, 32)
    for (u32 i = 0; i < 3; ++i)
        NewResident(1, poor);
    for (u32 i = 0; i < 2; ++i)
        NewResident(2, rich);
    poor->UpdateOccupancy();
    rich->UpdateOccupancy();
    sczCoJobProvider* firm = NewFirm({2, 4}, "FIRM");
    ASSERT_NE(nullptr, firm);
    MoveTo(firm, -1000.0f); // cell (16, 32)
    auto* agent = static_cast<scCoBudgetAgent*>(firm->GetEntity()->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, agent);
    m_pBudget->OnComponentAdded(firm->GetEntity(), agent);
    // With 2 and 4 jobs, these shares give 2 x 0.5 = 1 and 4 x 0.25 = 1 filled job. The rows for
    // all levels expect the capacity percentage instead: 6 jobs x 80% = 4.8.
    agent->GetCurrentTurn().m_vJobOccupancyPerCulture = {0.5f, 0.25f};
    agent->GetCurrentTurn().m_uProdCapacityPercent = 80;

    slaLayerArray layer;
    layer.SetCellCount(64, 64);
    ASSERT_TRUE(layer.Initialize());
    struct Row
    {
        u32 param;
        bool bankrupt;
        f32 poorCell, richCell, firmCell;
        size_t asserts;
    };
    // 0xFFFFFFFF becomes -1 in the call and asks for all levels. Ids 0 and 7 assert once and then
    // give the same result, while 3 is accepted and finds nobody. Bankruptcy empties the firm's
    // cell only.
    const Row rows[] = {
        {1, false, 3.0f, 0.0f, 1.0f, 0},           {2, false, 0.0f, 2.0f, 1.0f, 0}, {3, false, 0.0f, 0.0f, 0.0f, 0},
        {0xFFFFFFFFu, false, 3.0f, 2.0f, 4.8f, 0}, {0, false, 3.0f, 2.0f, 4.8f, 1}, {7, false, 3.0f, 2.0f, 4.8f, 1},
        {0xFFFFFFFFu, true, 3.0f, 2.0f, 0.0f, 0},  {1, true, 3.0f, 0.0f, 0.0f, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.param);
        agent->SetBankruptFlag(row.bankrupt ? 1u : 0u);
        // A value no row expects, so a cell the function failed to rewrite would show, including
        // the empty corner.
        layer.Fill(9.0f, false);
        m_pLog->Clear();
        pesLayerFunc::UpdateLayerArrayRichness(&layer, (s32)row.param);
        EXPECT_EQ(row.asserts, m_pLog->CountAsserts("pesManagerLayer::UpdateLayerArrayRichness: invalid richness id"));
        EXPECT_FLOAT_EQ(row.poorCell, layer.GetGrid()(32, 32));
        EXPECT_FLOAT_EQ(row.richCell, layer.GetGrid()(47, 32));
        EXPECT_FLOAT_EQ(row.firmCell, layer.GetGrid()(16, 32));
        EXPECT_EQ(0.0f, layer.GetGrid()(0, 0));
    }
}
