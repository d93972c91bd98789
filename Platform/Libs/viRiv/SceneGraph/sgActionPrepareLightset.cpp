// The light-set action.
#include "sgActionPrepareLightset.h"

#include "oxLog.h"
#include "sgLight.h"

// Copies the position and range of the lights that are on, replacing the previous entries. The
// values are a snapshot, so a light that moves or is switched afterwards needs another call.
void sgActionPrepareLightset::Prepare(const oxVector<sgNodePtr>& nodes)
{
    m_vEntries.clear();
    for (const sgNodePtr& node : nodes)
    {
        const bool isLight = node && node->GetClassID() == sgEObjectClassID_LIGHT;
        OX_ASSERT_TEXT(isLight, "CORE", "pNode->GetClassID() == sgEObjectClassID_LIGHT", "only light are allowed");
        if (!isLight)
            continue;
        sgLight& light = static_cast<sgLight&>(*node);
        if (light.IsOn())
            m_vEntries.push_back(sgLightSetEntry{light.GetWorldPosition(), light.GetRange(), node});
    }
}
