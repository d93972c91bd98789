#include "doModelObject.h"

#include "doObjectDesc.h"
#include "dsSceneUtils.h"
#include "sgGraphic.h"

bool doModelObject::Destroy()
{
    if (m_ptrNode)
        m_ptrNode->DetachFromParent();
    m_ptrNode = nullptr;
    return doObject::Destroy();
}

bool doModelObject::SetupModel(const doObjectDesc& desc, bool loadModel)
{
    const bool result = doObject::Setup(desc);
    if (!result || !loadModel)
        return result;
    m_ptrNode = sgNodePtr(sgGraphic::s_Create());
    dsSceneUtils::s_LoadGraphicObject(m_ptrNode, desc.m_strResourceFile, desc.m_strPlaceholderFile, false);
    const mmTransform& t = desc.m_oTransform;
    m_ptrNode->SetLocalTransform(t.m_Position, t.m_Rotation, t.m_Scale);
    return result;
}

bool doTree::Setup(const doObjectDesc& desc)
{
    m_oTransform = desc.m_oTransform;
    return SetupModel(desc, desc.m_bLoadGraphic);
}

void doTree::SetTransform(const mmTransform& transform)
{
    m_oTransform = transform;
    if (!m_ptrNode)
        return;
    m_ptrNode->SetLocalTransformRaw(transform);
    m_ptrNode->Invalidate();
}
bool doFurniture::Setup(const doObjectDesc& desc) { return SetupModel(desc, desc.m_bLoadGraphic); }
bool doGraphNode::Setup(const doObjectDesc& desc) { return SetupModel(desc, true); }
bool doFundation::Setup(const doObjectDesc& desc) { return SetupModel(desc, true); }
