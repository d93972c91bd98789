// The action controller.
#include "sgActionCtrl.h"

#include "sgActionPrepareLightset.h"
#include "oxLog.h"
#include "sgActionMarkBones.h"
#include "sgActor.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgIActionPriority.h"
#include "sgDummy.h"
#include "sgLight.h"
#include "sgMesh.h"
#include "sgOcclusionCheck.h"

namespace
{
// Creates one action per sgEAction value, fills the handler tables and copies base handlers to
// derived kinds. The constructor fixes that order, create, register, inherit, since inheritance
// can copy only what is already registered. The handlers defined here collect, find and index
// nodes through a struct passed as the action's parameter. The controller owns the actions and
// deletes them in its destructor.
bool CollectByClass(const sgNodePtr& node, void* param, sgAction&)
{
    sgCollectParam& p = *static_cast<sgCollectParam*>(param);
    if (node->GetClassID() == p.m_uClassID && p.m_pOut)
        p.m_pOut->push_back(node);
    return true;
}

bool CollectCompatible(const sgNodePtr& node, void* param, sgAction&)
{
    sgCollectParam& p = *static_cast<sgCollectParam*>(param);
    if (node->IsClassCompatible(p.m_uClassID) && p.m_pOut)
        p.m_pOut->push_back(node);
    return true;
}

bool FindByName(const sgNodePtr& node, void* param, sgAction&)
{
    sgFindParam& p = *static_cast<sgFindParam*>(param);
    if (!node->IsNamed(p.m_Name))
        return true;
    // Returning false keeps the walk out of the match's children; a further match, if visited,
    // replaces this result.
    p.m_pResult = node;
    return false;
}

bool IndexName(const sgNodePtr& node, void* param, sgAction&)
{
    sgNameIndex* index = static_cast<sgNameIndex*>(param);
    // Nodes that share a name also share a key, so the one visited last stays in the index.
    if (index && node->HasName() && !node->GetName().IsEmpty())
        (*index)[node->GetName()] = node;
    return true;
}

bool PassThrough(const sgNodePtr&, void*, sgAction&) { return true; }
} // namespace

sgActionCtrl::sgActionCtrl(u32 classCount) : m_uClassCount(classCount)
{
    for (u32 i = 0; i < sgEAction_COUNT; ++i)
    {
        sgAction* action = nullptr;
        // The concrete type matters here: GetCullAction and GetDistanceAction cast these two slots
        // to sgIActionPriority without a check.
        if (i == sgEAction_CULL)
            action = OX_NEW(20) sgIActionPriority(classCount);
        else if (i == sgEAction_DISTANCE)
            action = OX_NEW(20) sgActionDistance(classCount);
        else if (i == sgEAction_PREPARE_LIGHTS)
            action = OX_NEW(20) sgActionPrepareLightset(classCount);
        else if (i == sgEAction_MARK_BONES)
            action = OX_NEW(20) sgActionMarkBones(classCount);
        else
            action = OX_NEW(20) sgAction(classCount);
        m_vActions.push_back(action);
        m_apActions[i] = action;
    }
    // Called from a constructor, these virtual calls run this class's own versions; overrides in a
    // derived class do not take part.
    RegisterHandlers();
    InheritHandlers();
}

bool sgActionCtrl::SetCullingMode(u32 classId, u32 mode)
{
    sgIActionPriority* cull = GetCullAction();
    return cull && cull->SetCullingMode(classId, mode);
}

u32 sgActionCtrl::GetCullingMode(u32 classId) const
{
    const sgIActionPriority* cull = GetCullAction();
    return cull ? (u32)cull->GetCullingMode(classId) : (u32)sgECullingMode_HANDLER;
}

sgActionCtrl::~sgActionCtrl()
{
    // Both containers hold the same pointers, so deleting through the vector alone frees each
    // action once.
    for (sgAction* action : m_vActions)
        OX_DELETE(action);
}

void sgActionCtrl::RegisterHandlers()
{
    m_apActions[sgEAction_COLLECT_CLASS]->SetHandler(sgEObjectClassID_NODE, CollectByClass);
    m_apActions[sgEAction_COLLECT_COMPATIBLE]->SetHandler(sgEObjectClassID_NODE, CollectCompatible);
    m_apActions[sgEAction_FIND_NAME]->SetHandler(sgEObjectClassID_NODE, FindByName);
    m_apActions[sgEAction_NAME_INDEX]->SetHandler(sgEObjectClassID_NODE, IndexName);
    m_apActions[sgEAction_MARK_BONES]->SetHandler(sgEObjectClassID_GRAPHIC, PassThrough);
    sgGraphic::s_RegisterHandlers(*this);
    sgMesh::s_RegisterHandlers(*this);
    sgActor::s_RegisterHandlers(*this);
    sgDummy::s_RegisterHandlers(*this);
    sgLight::s_RegisterHandlers(*this);
    sgOcclusionCheck::s_RegisterHandlers(*this);
}

void sgActionCtrl::InheritHandlers()
{
    // Order matters, base before derived: {4, 2} gives 4 what 2 has, then {5, 4} passes it on to
    // 5. Reversed, 5 would miss a handler that 4 had yet to receive.
    static const u32 kPairs[][2] = {{3, 2}, {4, 2},  {5, 4}, {9, 4},  {20, 4},  {11, 4},  {12, 11}, {13, 11},
                                    {6, 2}, {10, 2}, {7, 2}, {14, 2}, {15, 14}, {16, 14}, {19, 2}};
    for (const auto& pair : kPairs)
        InheritAll(pair[0], pair[1]);
}

bool sgActionCtrl::SetHandler(u32 action, u32 classId, sgActionHandler handler)
{
    // Guards the fixed array; the class identifier is checked by the action itself.
    if (action >= sgEAction_COUNT)
    {
        OX_ERROR("SCENEGRAPH", "sgActionCtrl::SetHandler: no action %u; refused", action);
        return false;
    }
    return m_apActions[action]->SetHandler(classId, handler);
}

void sgActionCtrl::InheritAll(u32 derivedId, u32 baseId)
{
    for (sgAction* action : m_vActions)
        action->InheritHandler(derivedId, baseId);
}

sgIActionPriority* sgActionCtrl::GetCullAction() const
{
    return static_cast<sgIActionPriority*>(m_apActions[sgEAction_CULL]);
}

sgIActionPriority* sgActionCtrl::GetDistanceAction() const
{
    return static_cast<sgIActionPriority*>(m_apActions[sgEAction_DISTANCE]);
}
