#include "csScriptTarget.h"

#include <unordered_set>

namespace
{
// Main thread only, like the Lua state.
std::unordered_set<const void*>& Registry()
{
    // Never destroyed: targets may die during static destruction.
    static std::unordered_set<const void*>* s_pRegistry = new std::unordered_set<const void*>();
    return *s_pRegistry;
}
} // namespace

csScriptTarget::~csScriptTarget()
{
    if (Registry().erase(this))
        ++s_uGeneration;
}

void csScriptTarget::s_Add(csScriptTarget* target)
{
    if (target && Registry().insert(target).second)
        ++s_uGeneration;
}

csScriptTarget* csScriptTarget::s_Find(const void* address)
{
    if (!address || !Registry().count(address))
        return nullptr;
    return static_cast<csScriptTarget*>(const_cast<void*>(address));
}
