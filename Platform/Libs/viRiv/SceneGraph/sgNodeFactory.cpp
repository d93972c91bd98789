// The node factory and the default creator.
#include "sgNodeFactory.h"

#include "oxMem.h"
#include "sgActor.h"
#include "sgCamera.h"
#include "sgDummy.h"
#include "sgLight.h"
#include "sgMesh.h"
#include "sgOcclusionCheck.h"
#include "sgRoot.h"

sgNodeCreatorPtr sgMakeNodeCreator(sgNodeCreator* creator)
{
    return sgNodeCreatorPtr(creator, [](sgNodeCreator* p) { OX_DELETE(p); });
}

void sgDefaultNodeCreator::Create(sgNodePtr& out, u32 classId)
{
    switch (classId)
    {
    case 2:
    case 8:
        out = sgNodePtr(sgNode::s_Create());
        break;
    case sgEObjectClassID_ROOT:
        out = sgNodePtr(sgRoot::s_Create());
        break;
    case sgEObjectClassID_GRAPHIC:
        out = sgNodePtr(sgGraphic::s_Create());
        break;
    case sgEObjectClassID_MESH:
        out = sgNodePtr(sgMesh::s_Create());
        break;
    case sgEObjectClassID_ACTOR:
        out = sgNodePtr(sgActor::s_Create());
        break;
    case sgEObjectClassID_LIGHT:
        out = sgNodePtr(sgLight::s_Create());
        break;
    case sgEObjectClassID_TARGET:
        out = sgNodePtr(sgTarget::s_Create());
        break;
    case sgEObjectClassID_CAMERA:
        out = sgNodePtr(sgCamera::s_Create());
        break;
    case sgEObjectClassID_DUMMY:
        out = sgNodePtr(sgDummy::s_Create());
        break;
    case sgEObjectClassID_OCCLUSION_CHECK:
        out = sgNodePtr(sgOcclusionCheck::s_Create());
        break;
    default:
        out = sgNodePtr();
        break;
    }
}

sgNodeFactory::sgNodeFactory() { AddCreator(sgMakeNodeCreator(OX_NEW(20) sgDefaultNodeCreator())); }

sgNodeFactory::~sgNodeFactory() { m_vCreators.clear(); }

sgNodePtr sgNodeFactory::Create(u32 classId) const
{
    sgNodePtr out;
    for (size_t i = m_vCreators.size(); i-- > 0;)
    {
        m_vCreators[i]->Create(out, classId);
        if (out)
            return out;
    }
    return out;
}

void sgNodeFactory::AddCreator(const sgNodeCreatorPtr& creator)
{
    if (creator)
        m_vCreators.push_back(creator);
}
