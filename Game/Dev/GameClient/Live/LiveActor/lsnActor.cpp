#include "lsnActor.h"

#include "LuaPlus.h"
#include "cbPools.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dlActor.h"
#include "mmAABB.h"
#include "oxLog.h"
#include "oxMem.h"
#include "lsnPrototype.h"

lsnActor::lsnActor(lsnEActorClass actorClass) : m_eClass(actorClass) {}

lsnActor::~lsnActor() { LuaBind(false); }

bool lsnActor::Start() { return clSimpleton::Start(); }

bool lsnActor::IsKindOf(lsnEActorClass) const { return false; }

f32 lsnActor::GetFade() const { return m_pDisplayObject ? m_pDisplayObject->GetFade() : 0.0f; }

bool lsnActor::IsVisible() const { return m_pDisplayObject && m_pDisplayObject->IsVisible(); }

bool lsnActor::GetBoundingBox(mmAABB& out) const
{
    if (!m_pDisplayObject)
        return false;
    m_pDisplayObject->GetBoundingBox(out);
    return true;
}

void lsnActor::SetPostTransform(u32 bits)
{
    m_uPostTransform |= bits;
    m_uScriptChangeMask |= bits;
}

void lsnActor::SetPosition(const P3f& position)
{
    m_vPosition = position;
    SetPostTransform(E_CHANGE_POSITION);
}

bool lsnActor::LuaBind(bool bind)
{
    if (!bind)
    {
        if (m_pScriptTable)
        {
            OX_DELETE(m_pScriptTable);
            m_pScriptTable = nullptr;
        }
        return true;
    }
    if (m_pScriptTable)
        return true;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
    if (!state || !state->GetCState())
    {
        OX_ERROR("LIVE", "[lsnActor] LuaBind: no Lua state.");
        return false;
    }
    try
    {
        m_pScriptTable = OX_NEW(E_POOL_LUA) LuaPlus::LuaObject();
        m_pScriptTable->AssignNewTable(state->GetCState());
        m_pScriptTable->SetLightUserData("pReference", this);
        m_pScriptTable->SetNumber("px", 0.0);
        m_pScriptTable->SetNumber("py", 0.0);
        m_pScriptTable->SetNumber("pz", 0.0);
        LuaPlus::LuaObject actor = state->GetLuaState()->GetGlobal("actor");
        if (actor.IsNil())
        {
            OX_ERROR_BUILD("LIVE", "[lsnActor] LuaBind: 'actor' table is nil.");
            return false;
        }
        actor.SetObject("__index", actor);
        m_pScriptTable->SetMetaTable(actor);
    }
    catch (const LuaPlus::LuaException& exception)
    {
        OX_ERROR("LIVE", "[lsnActor] [EXCEPTION] %s", exception.GetErrorMessage());
        return false;
    }
    return true;
}

void lsnActor::UpdateScriptTable()
{
    if (!m_pScriptTable || m_uScriptChangeMask == 0)
        return;
    if (m_uScriptChangeMask & E_CHANGE_POSITION)
    {
        m_pScriptTable->SetNumber("px", (double)m_vPosition.x);
        m_pScriptTable->SetNumber("py", (double)m_vPosition.y);
        m_pScriptTable->SetNumber("pz", (double)m_vPosition.z);
    }
    m_uScriptChangeMask = 0;
}

void lsnActor::SetTransform(const mmTransform& transform, bool notify)
{
    m_vPosition = transform.m_Position;
    m_qOrientation = transform.m_Rotation;
    m_vScale = transform.m_Scale;
    SetPostTransform(E_CHANGE_POSITION | E_CHANGE_ROTATION | E_CHANGE_SCALE);
    if (notify && m_pDisplayObject)
        m_pDisplayObject->SetTransform(transform);
}

void lsnActor::GetTransform(mmTransform& out) const
{
    out.m_Position = m_vPosition;
    out.m_Rotation = m_qOrientation;
    out.m_Scale = m_vScale;
}
