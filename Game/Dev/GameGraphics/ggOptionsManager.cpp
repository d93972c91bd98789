/*
 * Keeps option blocks in the order they were added and forwards registration and application to
 * them in that order.
 */
#include "ggOptionsManager.h"

ggOptionBlock& ggOptionsManager::Add(std::unique_ptr<ggOptionBlock> block)
{
    m_vBlocks.push_back(std::move(block));
    if (m_pSet)
        m_vBlocks.back()->RegisterProperties(*m_pSet, m_sPrefix);
    return *m_vBlocks.back();
}

void ggOptionsManager::RegisterProperties(mpPropertyTree& set, const oxString& prefix)
{
    // Kept by address for later Add calls, so the set must outlive them.
    m_pSet = &set;
    m_sPrefix = prefix;
    for (const std::unique_ptr<ggOptionBlock>& block : m_vBlocks)
        block->RegisterProperties(set, prefix);
}

void ggOptionsManager::Apply(bool store)
{
    for (const std::unique_ptr<ggOptionBlock>& block : m_vBlocks)
        block->Apply(store);
}
