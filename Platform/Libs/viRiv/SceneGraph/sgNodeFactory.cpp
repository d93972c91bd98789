// The node factory and the default creator.
#include "sgNodeFactory.h"

#include "oxMem.h"
#include "sgActor.h"
#include "sgCamera.h"
#include "sgDummy.h"
#include "sgGraphic.h"
#include "sgLight.h"
#include "sgMesh.h"
#include "sgOcclusionCheck.h"
#include "sgRoot.h"
#include "sgTypes.h"

sgNodeCreatorPtr sgMakeNodeCreator(sgNodeCreator* creator)
{
    return sgNodeCreatorPtr(creator, [](sgNodeCreator* p) { OX_DELETE(p); });
}

namespace
{
// A node of that kind made as its s_Create makes it, its one reference taken by the node handle
// at once: converting the kind's own handle would add a reference and take it away again, two
// locked changes of the count for every node a load makes.
template <class Kind>
void MakeInto(sgNodePtr& out)
{
    out = sgNodePtr(OX_NEW(sgNodeAllocator) Kind());
}
} // namespace

void sgDefaultNodeCreator::Create(sgNodePtr& out, u32 classId)
{
    switch (classId)
    {
    case 2:
    case 8:
        MakeInto<sgNode>(out);
        break;
    case sgEObjectClassID_ROOT:
        MakeInto<sgRoot>(out);
        break;
    case sgEObjectClassID_GRAPHIC:
        MakeInto<sgGraphic>(out);
        break;
    case sgEObjectClassID_MESH:
        MakeInto<sgMesh>(out);
        break;
    case sgEObjectClassID_ACTOR:
        MakeInto<sgActor>(out);
        break;
    case sgEObjectClassID_LIGHT:
        MakeInto<sgLight>(out);
        break;
    case sgEObjectClassID_TARGET:
        MakeInto<sgTarget>(out);
        break;
    case sgEObjectClassID_CAMERA:
        MakeInto<sgCamera>(out);
        break;
    case sgEObjectClassID_DUMMY:
        MakeInto<sgDummy>(out);
        break;
    case sgEObjectClassID_OCCLUSION_CHECK:
        MakeInto<sgOcclusionCheck>(out);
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
