/*
 * Rebuilds the record's grid object on each call: graphic nodes get one, others none.
 */
#include "dsNodeUserData.h"

#include "gsSceneGridObject.h"

void dsNodeUserData::Register(const sgNodePtr& node)
{
    m_pGridObject.reset();
    if (node && node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        m_pGridObject = std::make_shared<gsSceneGridObject>(node);
}
