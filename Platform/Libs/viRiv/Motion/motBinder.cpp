/*
 * Numbers distinct names from 0 in order of arrival; names are only appended, so an index stays
 * valid.
 */
#include "motBinder.h"

s32 motBinder::AddName(const oxString& name)
{
    auto it = m_Index.find(name);
    if (it != m_Index.end())
        return it->second;
    const s32 index = (s32)m_vNames.size();
    m_Index.emplace(name, index);
    m_vNames.push_back(name);
    return index;
}

s32 motBinder::FindName(const oxString& name) const
{
    auto it = m_Index.find(name);
    return it == m_Index.end() ? -1 : it->second;
}
