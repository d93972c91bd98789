#pragma once
// The graphics root's option blocks: each registers its keys under the prefix the manager gives
// in a property set, stores the values read there and applies them to the objects they tune.
#include <memory>
#include <vector>

#include "oxString.h"

class mpPropertyTree;

class ggOptionBlock
{
public:
    virtual ~ggOptionBlock() = default;
    // store: the block's values go to their targets; otherwise they are read back from them.
    virtual void Apply(bool store) = 0;
    virtual void RegisterProperties(mpPropertyTree& set, const oxString& prefix) = 0;
};

class ggOptionsManager
{
public:
    // The block is kept and registered in the set the manager registered in (when it has one).
    ggOptionBlock& Add(std::unique_ptr<ggOptionBlock> block);
    // Registers every block under the prefix; blocks added later join the same set.
    void RegisterProperties(mpPropertyTree& set, const oxString& prefix);
    void Apply(bool store);
    size_t GetCount() const { return m_vBlocks.size(); }
    ggOptionBlock* Get(size_t index) const { return index < m_vBlocks.size() ? m_vBlocks[index].get() : nullptr; }

private:
    std::vector<std::unique_ptr<ggOptionBlock>> m_vBlocks;
    mpPropertyTree* m_pSet = nullptr;
    oxString m_sPrefix;
};
