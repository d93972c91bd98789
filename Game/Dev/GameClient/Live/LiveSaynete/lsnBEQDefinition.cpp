/*
 * Two pointers hold the one filter: the reading pointer, and an owning pointer set only when the
 * filter is a heap copy made here. Clearing therefore deletes a copy but merely forgets a filter
 * the caller keeps alive.
 */
#include "lsnBEQDefinition.h"

#include <cstring>

#include "cbPools.h"
#include "oxMem.h"

bool lsnBEQDefinition::Contains(const oxString& name) const
{
    for (const oxString& entry : m_vSayneteNames)
        if (std::strcmp(entry.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

void lsnBEQDefinition::s_ReplacePlaybackFilter(const lsnBEQDefinition& definition)
{
    s_ClearPlaybackFilter();
    ms_pOwnedFilter = OX_NEW(E_POOL_LIVE) lsnBEQDefinition(definition);
    ms_pPlaybackFilter = ms_pOwnedFilter;
}

void lsnBEQDefinition::s_ClearPlaybackFilter()
{
    OX_DELETE(ms_pOwnedFilter);
    ms_pOwnedFilter = nullptr;
    ms_pPlaybackFilter = nullptr;
}

void lsnBEQDefinition::s_SetPlaybackFilter(const lsnBEQDefinition* filter)
{
    s_ClearPlaybackFilter();
    ms_pPlaybackFilter = filter;
}
