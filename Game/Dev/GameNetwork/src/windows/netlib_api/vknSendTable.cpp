#include "vknSendTable.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace
{
std::atomic<const vknSendTable*> s_pCurrent{nullptr};

struct Keeper
{
    std::mutex m_Lock;
    std::vector<std::unique_ptr<vknSendTable>> m_Tables;
};

Keeper& GetKeeper()
{
    // Never destroyed: a network thread may still read a table while the
    // process ends.
    static Keeper* keeper = new Keeper();
    return *keeper;
}
} // namespace

vknSendFunction vknSendTable::Find(s32 type) const
{
    auto it = m_Functions.find(type);
    return it != m_Functions.end() ? it->second : nullptr;
}

const vknSendTable* vknSendTable::s_GetCurrent() { return s_pCurrent.load(std::memory_order_acquire); }

const vknSendTable* vknSendTable::s_Install(std::unique_ptr<vknSendTable> table)
{
    if (!table)
        return s_GetCurrent();
    Keeper& keeper = GetKeeper();
    std::lock_guard<std::mutex> lock(keeper.m_Lock);
    const vknSendTable* installed = table.get();
    keeper.m_Tables.push_back(std::move(table));
    // Release: a thread that sees the pointer sees the filled map.
    s_pCurrent.store(installed, std::memory_order_release);
    return installed;
}
