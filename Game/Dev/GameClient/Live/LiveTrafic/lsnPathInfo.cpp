/*
 * Creates, checks and resets path infos; both factories allocate with OX_NEW and give the shared
 * pointer a deleter that frees with the matching OX_DELETE.
 */
#include "lsnPathInfo.h"

#include "oxMem.h"
#include "stPath.h"
#include "stPathfinder.h"

const oxVector<stPathNode2>& lsnPathInfo::s_GetNodes(const stPathVector& handle)
{
    if (!handle.IsValid())
        return stPathfinder::s_GetEmptyNodes();
    return handle.GetPath()->GetNodes(false);
}

std::shared_ptr<lsnPathInfo> lsnPathInfo::s_Create(const strTrackSlotParams& params)
{
    return std::shared_ptr<lsnPathInfo>(OX_NEW(10) lsnPathInfo(params), [](lsnPathInfo* info) { OX_DELETE(info); });
}

std::shared_ptr<lsnPathInfo> lsnPathInfo::s_Create(const lsnPathInfo& info)
{
    return std::shared_ptr<lsnPathInfo>(OX_NEW(10) lsnPathInfo(info), [](lsnPathInfo* copy) { OX_DELETE(copy); });
}

bool lsnPathInfo::IsValid() const
{
    if (m_vpTracks.empty())
        return false;
    // A way without a path handle is valid by its tracks alone; only an invalid handle spoils it.
    return !m_spPath || m_spPath->IsValid();
}

void lsnPathInfo::ResetPath()
{
    m_spPath.reset();
    m_vpTracks.clear();
}
