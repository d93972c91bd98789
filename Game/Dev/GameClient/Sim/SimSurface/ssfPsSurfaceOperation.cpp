/*
 * Reads, saves and releases the parameter record of a surface operation together with the area
 * info beside it. Create builds the record from a design node and Serialize builds it from a
 * stream; both pick its class by a type value and then let the record read its own fields.
 * Replacement goes through SetInfo, so the section holds at most one record and gives up the old
 * one first.
 */
#include "ssfPsSurfaceOperation.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "ssfSOInfo.h"
#include "ssfSurfaceManager.h"

ssfPsSurfaceOperation::ssfPsSurfaceOperation() { BindPool("SURFACEOPERATION"); }

ssfPsSurfaceOperation::~ssfPsSurfaceOperation() { SetInfo(nullptr); }

void ssfPsSurfaceOperation::SetInfo(ssfSOInfo* info)
{
    if (m_pInfo == info)
        return;
    if (m_pInfo)
    {
        if (ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance())
            manager->DestroySOInfo(m_pInfo);
        else
            OX_DELETE(m_pInfo);
    }
    m_pInfo = info;
}

bool ssfPsSurfaceOperation::Create(oxXML*, oxXMLElement* element)
{
    bool recordRead = true;
    ssfESOInfoType type = ssfESOInfoType_NONE;
    if (element && ssfSOInfo::s_ReadType(element, type))
    {
        ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance();
        // Without a manager no record can be made, and the named type then counts as unread below.
        // A manager that answers null is accepted as having no record.
        SetInfo(manager ? manager->CreateSOInfo(type) : nullptr);
        if (m_pInfo)
            recordRead = m_pInfo->ReadXML(element);
        else if (!manager)
            recordRead = false;
    }
    const bool areaRead = m_AreaInfo.ReadXML(element);
    if (!recordRead)
        OX_ERROR("SIM", "ssfPsSurfaceOperation::Create: the surface operation record of <%s> does not read",
                 element ? element->GetName() : "");
    return areaRead && recordRead;
}

bool ssfPsSurfaceOperation::Destroy()
{
    m_AreaInfo.m_AreaLimits = P2f(-1.0f, -1.0f);
    m_AreaInfo.m_AreaEfficiency = P3f(-1.0f, -1.0f, -1.0f);
    SetInfo(nullptr);
    return true;
}

bool ssfPsSurfaceOperation::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfPsSurfaceOperation::Serialize: damaged chunk");
        return false;
    }
    if (tag.GetVersion() > E_CHUNK_VERSION)
    {
        OX_ERROR("SIM", "ssfPsSurfaceOperation::Serialize: chunk version %u is unknown", (u32)tag.GetVersion());
        return false;
    }
    // The type goes ahead of the record because loading must create the matching object before
    // that object can read its own fields.
    s32 type = m_pInfo ? (s32)m_pInfo->GetType() : (s32)ssfESOInfoType_NONE;
    if (!ssfSOInfo::s_SerializeType(stream, type))
        return false;
    bool ok = true;
    if (!stream.IsLoading())
    {
        if (m_pInfo && type != ssfESOInfoType_NONE)
            ok = m_pInfo->Serialize(stream);
    }
    else
    {
        ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance();
        SetInfo(manager ? manager->CreateSOInfo(type) : nullptr);
        if (m_pInfo)
            ok = m_pInfo->Serialize(stream);
    }
    // A version 1 chunk ends after the record, so loading one leaves the area info as it was.
    if (ok && tag.GetVersion() >= E_FIRST_AREA_INFO_VERSION)
        ok = m_AreaInfo.Serialize(stream);
    return ok;
}
