// The resource manager's provider search and matching: the producers of a
// resource, those reached by road, their flows with stock, and one client served
// from them with a mirrored pair of deals per provider.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ceEntity.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"

namespace
{
// The type's own name answers at once; only a type with replacements searches its links.
bool Matches(const srsResourceFlow& flow, const oxFixedString& name)
{
    // A flow without a type matches no name, so callers can pass flows that are not bound yet.
    const srsResourceType* type = flow.GetResourceType();
    if (!type)
        return false;
    const srsResourceTypeProto& proto = type->GetProto();
    if (proto.GetName() == name)
        return true;
    // With both replacement lists empty there is no link to follow, so the wider search is skipped
    // for plain types.
    if (proto.m_vFirstReplacements.empty() && proto.m_vSecondReplacements.empty())
        return false;
    return proto.MatchesResource(name);
}

// The produced flows a provider walk checks: the deal arrays it asks for ahead.
struct MatchingProducedFlow
{
    static constexpr bool s_bRequired = false;
    static constexpr bool s_bFigures = true;
    static constexpr bool s_bEntity = true;
    const oxFixedString& name;
    bool operator()(const srsResourceFlow& flow, bool required) const { return !required && Matches(flow, name); }
};

// The test subtracts before it adds, so the check itself cannot wrap: a = 4294967290 and b = 10
// gives 4294967290 > 4294967285 and returns the maximum.
u32 AddClamped(u32 a, u32 b) { return a > UINT32_MAX - b ? UINT32_MAX : a + b; }
} // namespace

// An agent that is null, has no entity or has no budget component counts as not bankrupt, so such
// providers stay in the search.
bool srsResourceManager::s_IsBankrupt(const scCoResourceAgent* agent)
{
    const ceEntity* entity = agent ? agent->GetEntity() : nullptr;
    const auto* budget =
        entity ? static_cast<const scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE)) : nullptr;
    return budget && budget->GetBankruptFlag() != 0;
}

// Casting NaN or an out-of-range float to an integer is undefined in C++, so those cases are
// answered before the cast. Everything else truncates toward zero: 12.9 gives 12 and -12.9 gives
// -12.
s32 srsResourceManager::s_PriceToInt(f32 price)
{
    if (std::isnan(price))
        return 0;
    if (price >= 2147483647.0f)
        return INT32_MAX;
    if (price <= -2147483648.0f)
        return INT32_MIN;
    return (s32)price;
}

// Fills the list in table order with one entry per agent, however many of its flows match.
void srsResourceManager::CollectProducerAgents(oxVector<scCoResourceAgent*>& out, const oxFixedString& name,
                                               const scCoResourceAgent* excluded) const
{
    out.clear();
    out.reserve(E_RESERVED_PRODUCERS);
    for (size_t i = 0; i < m_vpResourceAgents.size(); ++i)
    {
        scCoResourceAgent::s_PrefetchAhead(m_vpResourceAgents, i, MatchingProducedFlow{name});
        scCoResourceAgent* agent = m_vpResourceAgents[i];
        if (!agent || agent == excluded || s_IsBankrupt(agent))
            continue;
        for (const srsResourceFlow& flow : agent->GetProducedFlows())
        {
            // A flow with invalid contacts does not rule the agent out, as a later flow of the
            // same name may still qualify.
            if (!Matches(flow, name) || !flow.AreContactsValid())
                continue;
            // Only an agent listed more than once can already be in the list.
            const bool listedOnce = !m_bAgentTableStale && !m_AgentExtraListings.Contains(agent);
            // The linear search runs only for agents that may be listed twice, or for all of them
            // while the table is stale.
            if (listedOnce || std::find(out.begin(), out.end(), agent) == out.end())
                out.push_back(agent);
            break;
        }
    }
}

// The list stays empty unless the name is known and its type is delivered by road.
void srsResourceManager::FindRoadProviderAgents(oxVector<srsResourceProvider>& out, const oxFixedString& name,
                                                const P3f&, f32, const scCoResourceAgent* excluded) const
{
    out.clear();
    out.reserve(E_RESERVED_PROVIDERS);
    const s32 index = GetResourceIndexByName(name);
    // The index is tested first because a negative one, cast to u32, would reach far outside the
    // type table.
    if (index < 0 || m_vpResourceTypes[(u32)index]->GetProto().GetFindResource() != srsEFindResource_BYROAD)
        return;
    oxVector<scCoResourceAgent*> producers;
    CollectProducerAgents(producers, name, excluded);
    for (scCoResourceAgent* agent : producers)
    {
        ceEntity* entity = agent->GetEntity();
        if (s_IsBankrupt(agent) || !entity || !entity->GetComponent(E_POSITION_COMPONENT))
            continue;
        out.push_back(srsResourceProvider{agent, entity});
    }
}

// Unlike CollectProducerAgents, this keeps every matching flow of an agent, and an agent listed
// twice adds its flows twice. The pointers refer to the agents' own flows, so they last only while
// those containers stay unchanged.
void srsResourceManager::CollectProviderFlows(oxVector<srsResourceFlow*>& out,
                                              const oxVector<scCoResourceAgent*>& agents, const oxFixedString& name,
                                              const scCoResourceAgent* excluded) const
{
    out.clear();
    for (size_t i = 0; i < agents.size(); ++i)
    {
        scCoResourceAgent::s_PrefetchAhead(agents, i, MatchingProducedFlow{name});
        scCoResourceAgent* agent = agents[i];
        if (!agent || agent == excluded || s_IsBankrupt(agent))
            continue;
        for (srsResourceFlow& flow : agent->GetProducedFlows())
            if (flow.GetStock() != 0 && Matches(flow, name) && flow.AreContactsValid())
                out.push_back(&flow);
    }
}

// Serves the client greedily in list order. A client wanting 10 from stocks of 4 and 8 takes 4,
// then 6, which leaves 2 in the second provider and nothing wanted.
void srsResourceManager::MatchClientWithProviders(srsResourceFlow& client, const oxVector<srsResourceFlow*>& providers,
                                                  const srsResourcePathFinder& finder) const
{
    u32 wanted = client.GetNbWanted();
    for (srsResourceFlow* provider : providers)
    {
        if (wanted == 0)
            break;
        // Stock is read again here because an earlier deal may have emptied a flow that appears
        // twice in the list.
        if (!provider || provider->GetStock() == 0)
            continue;
        const u32 quantity = std::min(wanted, provider->GetStock());
        const srsResourceType* type = provider->GetResourceType();
        stPath* path = nullptr;
        if (type && type->GetProto().GetFindResource() == srsEFindResource_BYROAD)
        {
            // A road provider that cannot be reached is passed over before any figure changes, and
            // the next one is still tried.
            if (!finder)
                continue;
            path = finder(provider->m_pResourceAgent, client.m_pResourceAgent);
            if (!path)
                continue;
        }
        // Stock and wanted amounts move by the same quantity on both sides. The subtraction cannot
        // wrap, since the quantity is at most the provider's stock.
        provider->SetStock(provider->GetStock() - quantity);
        provider->SetNbWanted(AddClamped(provider->GetNbWanted(), quantity));
        client.SetStock(AddClamped(client.GetStock(), quantity));
        client.SetNbWanted(wanted - quantity);
        wanted -= quantity;
        // The total is taken in 64 bits and held in the s32 range.
        const s64 unit = s_PriceToInt(type ? type->GetState().m_fCityPrice : 0.0f);
        // A unit price of 1000000 for 5000 units makes 5000000000, which is held at 2147483647. A
        // provider without a type deals at price 0.
        const s64 total = std::clamp<s64>(unit * (s64)quantity, INT32_MIN, INT32_MAX);
        srsResourceTransaction deal;
        deal.m_uQuantity = quantity;
        deal.m_iPrice = (s32)total;
        deal.m_uContactFlowId = client.m_uId;
        deal.m_pContact = client.m_pResourceAgent;
        deal.m_pPath = path;
        // Each side records the other as its contact. Only the provider's deal carries the path;
        // the client's copy has it cleared.
        provider->m_vTransactions.push_back(deal);
        deal.m_uContactFlowId = provider->m_uId;
        deal.m_pContact = provider->m_pResourceAgent;
        deal.m_pPath = nullptr;
        client.m_vTransactions.push_back(deal);
    }
}
