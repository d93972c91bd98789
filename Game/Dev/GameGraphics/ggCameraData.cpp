/*
 * Walks a mixed list of counted objects in the order they were added. In both walks dynamic_cast
 * gives null for an entry that is no ggCameraData, so that entry is passed over.
 */
#include "ggCameraData.h"

void ggCameraDataList::Add(const oxRefPtr<oxRefCounted>& entry)
{
    if (entry)
        m_vEntries.push_back(entry);
}

void ggCameraDataList::RegisterProperties(mpBasePropertySet* set, const oxString& cameraName) const
{
    for (const oxRefPtr<oxRefCounted>& entry : m_vEntries)
        if (ggCameraDataPtr data = ggCameraDataPtr(dynamic_cast<ggCameraData*>(entry.Get())))
            data->RegisterProperties(set, cameraName);
}

void ggCameraDataList::Apply(bool active) const
{
    for (const oxRefPtr<oxRefCounted>& entry : m_vEntries)
        if (ggCameraDataPtr data = ggCameraDataPtr(dynamic_cast<ggCameraData*>(entry.Get())))
            data->Apply(active);
}
