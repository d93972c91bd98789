// The City table's firm rankings (the ten best and worst private firms by profit or by
// taxes, the ten public buildings costing the city most) and its blueprint projects.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "ascCityAPI.h"
#include "ascEntAPI.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "scBudgetAgentList.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"

namespace
{
const char* const kRankingScriptModule = "SCRIPTAPI";
// Rows a ranking list holds at most.
constexpr size_t kMaxRows = 10;

enum class RankingFigure
{
    PRIVATE_PROFIT,
    PRIVATE_TAXES,
    PUBLIC_SUBSIDY,
};

// A firm taken by a ranking: its entity, that entity's prototype and its figure.
struct RankedFirm
{
    ceEntity* m_pEntity;
    const ceEntityPrototype* m_pPrototype;
    double m_dFigure;
};

// A row's key: the prototype and the figure (its bits, -0 taken as +0).
struct RankRowKey
{
    const void* m_pPrototype;
    uint64_t m_uFigure;
    bool operator==(const RankRowKey& other) const
    {
        return m_pPrototype == other.m_pPrototype && m_uFigure == other.m_uFigure;
    }
};

struct RankRowKeyHash
{
    size_t operator()(const RankRowKey& key) const
    {
        return std::hash<const void*>()(key.m_pPrototype) ^
               (std::hash<uint64_t>()(key.m_uFigure) * 0x9E3779B97F4A7C15ull);
    }
};

uint64_t RankFigureBits(double figure)
{
    const double normal = figure + 0.0; // -0 and +0 are one figure
    uint64_t bits = 0;
    std::memcpy(&bits, &normal, sizeof(bits));
    return bits;
}

// Greater figure first, equal figures in list order; the figures that are no number go after
// every number, in list order. The numbers are sorted by an inlined comparison, with no test
// for a NaN in it: the NaNs, rare, are moved behind them first (the order a comparison taking a
// NaN after every number gives).
void RankSort(std::vector<RankedFirm>& firms)
{
    auto numbers = firms.end();
    if (std::any_of(firms.begin(), firms.end(), [](const RankedFirm& firm) { return std::isnan(firm.m_dFigure); }))
        numbers = std::stable_partition(firms.begin(), firms.end(),
                                        [](const RankedFirm& firm) { return !std::isnan(firm.m_dFigure); });
    std::stable_sort(firms.begin(), numbers,
                     [](const RankedFirm& a, const RankedFirm& b) { return a.m_dFigure > b.m_dFigure; });
}

// The rows of one list: the sorted firms walked from the first or from the last, at most
// ten rows, firms of one prototype and one figure folded into one row. Equal figures lie
// together in the sorted walk, so the row of a (prototype, figure) pair, once made, is the
// only one that pair can join.
void RankFoldRows(const std::vector<RankedFirm>& firms, bool fromLast, bool positiveOnly,
                  std::vector<std::vector<u32>>& rows)
{
    rows.clear();
    std::unordered_map<RankRowKey, u32, RankRowKeyHash> made;
    made.reserve(2 * kMaxRows);
    const size_t count = firms.size();
    for (size_t step = 0; step < count; ++step)
    {
        if (rows.size() >= kMaxRows)
            break;
        const u32 at = (u32)(fromLast ? count - 1 - step : step);
        const RankedFirm& firm = firms[at];
        if (positiveOnly && !(firm.m_dFigure > 0.0))
            continue;
        // A figure that is no number equals none, not even its own: a row of its own.
        if (!std::isnan(firm.m_dFigure))
        {
            const RankRowKey key{firm.m_pPrototype, RankFigureBits(firm.m_dFigure)};
            auto found = made.find(key);
            if (found != made.end())
            {
                rows[found->second].push_back(at);
                continue;
            }
            made.emplace(key, (u32)rows.size());
        }
        rows.push_back({at});
    }
}

// The list under the key: each row the building record of its first firm's entity (when
// it can be built), then Number and Pointers.
void RankWriteRows(LuaPlus::LuaObject& table, const char* key, const std::vector<RankedFirm>& firms,
                   const std::vector<std::vector<u32>>& rows)
{
    LuaPlus::LuaObject list = table.CreateTable(key);
    ascEntAPI* entities = ascEntAPI::s_FindInstance();
    const scBudgetManager* budget = scBudgetManager::s_FindInstance();
    for (size_t r = 0; r < rows.size(); ++r)
    {
        LuaPlus::LuaObject row = list.CreateTable((int)(r + 1));
        const RankedFirm& first = firms[rows[r].front()];
        if (entities)
            entities->GetEntityInfo(first.m_pEntity, row);
        row.SetNumber("Number", (double)rows[r].size());
        LuaPlus::LuaObject pointers = row.CreateTable("Pointers");
        int index = 1;
        for (u32 at : rows[r])
        {
            ceEntity* entity = firms[at].m_pEntity;
            ceEntity* company = budget ? budget->GetCompanyBudgetAgentEntity(entity) : nullptr;
            pointers.SetLightUserData(index++, company ? company : entity);
        }
    }
}

void RankCollectSorted(const scBudgetManager* budget, RankingFigure figure, std::vector<RankedFirm>& firms)
{
    firms.clear();
    if (!budget)
        return;
    const scBudgetAgentList& agents = budget->GetBudgetAgents();
    firms.reserve(agents.Size());
    // The list holds each agent once, so no agent is taken twice.
    agents.ForEach([&](scCoBudgetAgent* agent) {
        const scPsBudgetAgent* section = agent->GetProto();
        if (!section)
            return;
        const scBudgetAgentTurn& turn = agent->GetCurrentTurn();
        double value = 0.0;
        if (figure == RankingFigure::PUBLIC_SUBSIDY)
        {
            if (!section->m_bIsPublicBuilding || !(turn.m_dSubsidy > 0.0))
                return;
            value = turn.m_dSubsidy;
        }
        else
        {
            if (section->m_bIsPublicBuilding || section->IsCityLinkBuilding() || agent->GetBankruptFlag() != 0)
                return;
            value = figure == RankingFigure::PRIVATE_PROFIT ? turn.m_dNetBalance : turn.m_dTaxes;
        }
        ceEntity* entity = agent->GetEntity();
        firms.push_back({entity, entity ? entity->GetPrototype() : nullptr, value});
    });
    RankSort(firms);
}

void RankWriteList(LuaPlus::LuaObject table, RankingFigure figure)
{
    if (!table.IsTable())
        return;
    table.Remove(-1);
    // The firms' list is kept from one ranking to the next: a city's thousands of firms make it
    // large enough that freeing it gave its pages back and the next ranking faulted them in again.
    static std::vector<RankedFirm> s_Firms;
    std::vector<RankedFirm>& firms = s_Firms;
    RankCollectSorted(scBudgetManager::s_FindInstance(), figure, firms);
    std::vector<std::vector<u32>> rows;
    if (figure == RankingFigure::PUBLIC_SUBSIDY)
    {
        RankFoldRows(firms, false, false, rows);
        RankWriteRows(table, "TopCost", firms, rows);
        return;
    }
    RankFoldRows(firms, false, true, rows);
    RankWriteRows(table, "TopBest", firms, rows);
    RankFoldRows(firms, true, false, rows);
    RankWriteRows(table, "TopWorst", firms, rows);
}
} // namespace

void ascCityAPI::GetPrivateFirmSortedByProfit(LuaPlus::LuaObject table)
{
    RankWriteList(table, RankingFigure::PRIVATE_PROFIT);
}

void ascCityAPI::GetPrivateFirmSortedByTaxesIncome(LuaPlus::LuaObject table)
{
    RankWriteList(table, RankingFigure::PRIVATE_TAXES);
}

void ascCityAPI::GetPublicFirmSortedByCost(LuaPlus::LuaObject table)
{
    RankWriteList(table, RankingFigure::PUBLIC_SUBSIDY);
}

void ascCityAPI::GetBlueprintProjectsInfo(LuaPlus::LuaObject table)
{
    const scBudgetManager* budget = scBudgetManager::s_FindInstance();
    if (!table.IsTable() || !budget)
        return;
    // The names in the order first met, each with its projects in list order.
    std::vector<const char*> names;
    std::vector<std::vector<const scCoBudgetAgent*>> groups;
    budget->GetBlueprintAgents().ForEach([&](scCoBudgetAgent* agent) {
        const scPsBudgetAgent* section = agent->GetProto();
        if (!section)
        {
            OX_ERROR(kRankingScriptModule,
                     "ascCityAPI::GetBlueprintProjectsInfo: invalid blueprint section prototype null");
            return;
        }
        const ceEntity* entity = agent->GetEntity();
        const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
        if (!prototype)
        {
            OX_ERROR(kRankingScriptModule, "ascCityAPI::GetBlueprintProjectsInfo: invalid blueprint prototype null");
            return;
        }
        const oxFixedString& name = section->GetBlueprint();
        if (name.IsEmpty())
        {
            OX_ERROR(kRankingScriptModule,
                     "ascCityAPI::GetBlueprintProjectsInfo: invalid blueprint name (empty) in <%s>",
                     prototype->GetFilename().c_str());
            return;
        }
        size_t group = 0;
        while (group < names.size() && std::strcmp(names[group], name.c_str()) != 0)
            ++group;
        if (group == names.size())
        {
            names.push_back(name.c_str());
            groups.emplace_back();
        }
        groups[group].push_back(agent);
    });
    for (size_t g = 0; g < names.size(); ++g)
    {
        LuaPlus::LuaObject list = table.CreateTable(names[g]);
        int index = 1;
        for (const scCoBudgetAgent* agent : groups[g])
        {
            const scPsBudgetAgent* section = agent->GetProto();
            LuaPlus::LuaObject row = list.CreateTable(index++);
            row.SetNumber("ProjectID", (double)agent->GetBlueprintSerial());
            row.SetNumber("Step", (double)section->GetBlueprintStep());
            row.SetString("CurStep", agent->GetEntity()->GetPrototype()->GetFilename().c_str());
            row.SetString("NextStep", section->GetBlueprintFileNextStep().c_str());
        }
    }
}
