/*
 * Sets up the environment that resource agents need, then a manager and its agents, and finally
 * the deals between them. The constructor runs in a fixed order: string table, registries,
 * component pool, manager, agents, flows. All agents exist before the first deal is drawn, so a
 * contact can be any of them, the dealing agent included. The destructor goes the other way and
 * resets the manager while the agents it was given still exist.
 */
#pragma once
// The city of the resource benchmarks: a resource manager listing count agents,
// each with 4 produced flows of 5 deals whose contacts are agents of the city
// drawn with a fixed seed.
#include <memory>
#include <random>
#include <vector>

#include "ceTypedComponentPool.h"
#include "cmNameRegistry.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "scCoResourceAgent.h"
#include "srsResourceManager.h"

struct srsResourceBenchCity
{
    static constexpr u32 s_uFlows = 4;
    static constexpr u32 s_uDeals = 5;

    explicit srsResourceBenchCity(u32 count)
    {
        // Made only when absent, so a second city in the same process reuses the table.
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        registries = std::make_unique<cmRegistrySet>();
        pool.SetName("SCCORESOURCEAGENT");
        pool.SetTypeId(scCoResourceAgent::E_COMPONENT_TYPE);
        pool.Init();
        manager = std::make_unique<srsResourceManager>();
        for (u32 i = 0; i < count; ++i)
        {
            agents.push_back(std::make_unique<scCoResourceAgent>());
            manager->AddResourceAgent(agents.back().get());
        }
        std::mt19937 random(7);
        // Both ends are inclusive: 5,000 agents give indices 0 to 4999.
        std::uniform_int_distribution<u32> pick(0, count - 1);
        for (auto& agent : agents)
        {
            oxVector<srsResourceFlow>& flows = agent->GetProducedFlows();
            flows.resize(s_uFlows);
            for (u32 f = 0; f < s_uFlows; ++f)
            {
                flows[f].m_uId = f;
                flows[f].m_bRequired = false;
                flows[f].m_pResourceAgent = agent.get();
                for (u32 d = 0; d < s_uDeals; ++d)
                {
                    srsResourceTransaction deal;
                    deal.m_pContact = agents[pick(random)].get();
                    deal.m_uContactFlowId = d;
                    flows[f].m_vTransactions.push_back(deal);
                }
            }
        }
    }
    ~srsResourceBenchCity()
    {
        manager->Reset(0);
        agents.clear();
    }

    // Declaration order matters: members are destroyed in reverse, so the registries outlast the
    // pool and the manager.
    std::unique_ptr<cmRegistrySet> registries;
    ceTypedComponentPool<scCoResourceAgent> pool;
    std::unique_ptr<srsResourceManager> manager;
    std::vector<std::unique_ptr<scCoResourceAgent>> agents;
};
