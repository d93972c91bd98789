// The migration plan: immigrants and emigrants per richness level and step.
#include "oxLog.h"
#include "pesManagerCitizen.h"
#include "scCityInfo.h"
#include "scCityManager.h"

namespace
{
// Counts are stored as u16, so the setters clamp to this value before the cast and the spread
// stops adding at it.
constexpr u32 k_MaxPlanned = 0xFFFFu;
} // namespace

// Shared lookup behind the four accessors. Richness ids start at 1 and steps at 0, so richness 3
// at step 0 is plan[2][0]. A plan of the wrong shape or an index out of range is reported with the
// caller's message and gives nullptr.
cCitizenCityFlow* pesManagerCitizen::PlanCell(u32 richness, u32 step, const char* message) const
{
    // The const is dropped so that one lookup can serve both the const getters and the setters
    // that write into the cell.
    auto& plan = const_cast<oxVector<oxVector<cCitizenCityFlow>>&>(m_vvCitizenImmigrationAndEmigrationByStepWhish);
    const bool rows = plan.size() == m_uNbRichness;
    OX_ASSERT_TEXT(rows, "APPLI", "m_vvCitizenImmigrationAndEmigrationByStepWhish.size() == m_uNbRichness", "%s",
                   message);
    if (!rows)
        return nullptr;
    const bool steps = !plan.empty() && plan[0].size() == m_uNbStepByTurn;
    OX_ASSERT_TEXT(steps, "APPLI", "m_vvCitizenImmigrationAndEmigrationByStepWhish[0].size() == m_uNbStepByTurn", "%s",
                   message);
    if (!steps)
        return nullptr;
    // The test for richness below 1 comes first, since richness - 1 would wrap for 0. The step is
    // checked against the row actually used, because the test above looked at row 0 alone.
    if (richness < 1 || richness > m_uNbRichness || step >= plan[richness - 1].size())
    {
        OX_ERROR("APPLI", "%s : richness id %u or step %u out of range", message, richness, step);
        return nullptr;
    }
    return &plan[richness - 1][step];
}

u32 pesManagerCitizen::GetNbMaxImmigrantsThisStepByRichness(u32 richness, u32 step) const
{
    const cCitizenCityFlow* cell = PlanCell(richness, step, "GetNbMaxImmigrantsThisStepByRichness error");
    // A missing cell reads as 0, so a caller looping up to this count moves nobody.
    return cell ? cell->m_uNbImmigrants : 0u;
}

void pesManagerCitizen::SetNbMaxImmigrantsThisStepByRichness(u32 richness, u32 step, u32 count)
{
    // Clamping comes before the cast: 65,536 cast straight to u16 would be stored as 0. Without a
    // cell the call changes nothing.
    if (cCitizenCityFlow* cell = PlanCell(richness, step, "SetNbMaxImmigrantsThisStepByRichness error"))
        cell->m_uNbImmigrants = (u16)(count < k_MaxPlanned ? count : k_MaxPlanned);
}

u32 pesManagerCitizen::GetNbMaxEmigrantsThisStepByRichness(u32 richness, u32 step) const
{
    const cCitizenCityFlow* cell = PlanCell(richness, step, "GetNbMaxEmigrantsThisStepByRichness error");
    return cell ? cell->m_uNbEmigrants : 0u;
}

void pesManagerCitizen::SetNbMaxEmigrantsThisStepByRichness(u32 richness, u32 step, u32 count)
{
    if (cCitizenCityFlow* cell = PlanCell(richness, step, "SetNbMaxEmigrantsThisStepByRichness error"))
        cell->m_uNbEmigrants = (u16)(count < k_MaxPlanned ? count : k_MaxPlanned);
}

// Rebuilds the plan from the turn totals in the city info. Each planned person draws a step of his
// own, so five immigrants over four steps may end up as 2, 0, 1, 2.
void pesManagerCitizen::SpreadCityFlows(u32 firstStep, u32 lastStep)
{
    auto& plan = m_vvCitizenImmigrationAndEmigrationByStepWhish;
    plan.resize(m_uNbRichness);
    // The rows are reset before the city manager is tested, so without a manager the plan still
    // has the shape PlanCell expects and holds zeros.
    for (oxVector<cCitizenCityFlow>& row : plan)
        row.assign(m_uNbStepByTurn, cCitizenCityFlow());
    if (!m_pCityManager)
        return;
    for (u32 r = 1; r <= m_uNbRichness; ++r)
    {
        const scCityInfo* info = m_pCityManager->GetCityInfo(r);
        if (!info)
            continue;
        oxVector<cCitizenCityFlow>& row = plan[r - 1];
        // A cell holds at most 65,535; more draws could only be lost.
        const u32 immigrants =
            info->m_uNbMaxImmigrantsThisTurn < k_MaxPlanned ? info->m_uNbMaxImmigrantsThisTurn : k_MaxPlanned;
        const u32 emigrants =
            info->m_uNbMaxEmigrantsThisTurn < k_MaxPlanned ? info->m_uNbMaxEmigrantsThisTurn : k_MaxPlanned;
        for (u32 i = 0; i < immigrants; ++i)
        {
            const u32 step = GetRandomNumber(firstStep, lastStep);
            // A draw past the end of the row is dropped, not moved to another step, so the range
            // passed in should lie within the steps of a turn.
            if (step < row.size() && row[step].m_uNbImmigrants < k_MaxPlanned)
                ++row[step].m_uNbImmigrants;
        }
        for (u32 i = 0; i < emigrants; ++i)
        {
            const u32 step = GetRandomNumber(firstStep, lastStep);
            if (step < row.size() && row[step].m_uNbEmigrants < k_MaxPlanned)
                ++row[step].m_uNbEmigrants;
        }
    }
}
