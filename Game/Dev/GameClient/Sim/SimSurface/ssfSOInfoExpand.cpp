// The expand record: its parameters, its sub-record and the apply that grows
// sub-operations from the expansion's results.
#include "cbSave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSOExpand.h"
#include "ssfSOInfo.h"
#include "ssfSOInfoRead.h"
#include "ssfSaveIO.h"
#include "ssfSurfaceManager.h"
#include "ssfVertexBuffer.h"

namespace
{
// The record of that kind from the manager; null (reported) without one, or past the nesting limit.
ssfSOInfo* NewSubRecord(s32 type, u32 depth, const char* who)
{
    // Depth is that of the record to be made. A top record at depth 0 asks for depth 1, so depths
    // 1 to 4 are made and a request for 5 is refused, which bounds the recursion that nested data
    // can cause.
    if (depth > ssfSOInfo::E_MAX_NESTING)
    {
        OX_ERROR("SIM", "%s: sub-operations nest deeper than %u", who, (u32)ssfSOInfo::E_MAX_NESTING);
        return nullptr;
    }
    ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance();
    return manager ? manager->CreateSOInfo(type) : nullptr;
}
} // namespace

// Setting null destroys the sub-record by the same route as replacing it.
ssfSOInfoExpand::~ssfSOInfoExpand() { SetSubOperation(nullptr); }

// This record owns what it is given. The equality test comes first because passing the current
// sub-record again would otherwise destroy it and keep a dangling pointer.
void ssfSOInfoExpand::SetSubOperation(ssfSOInfo* info)
{
    if (m_pSubOperation == info)
        return;
    if (m_pSubOperation)
    {
        // Sub-records come from the manager and go back to it; the direct delete covers a record
        // that outlives the manager.
        if (ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance())
            manager->DestroySOInfo(m_pSubOperation);
        else
            OX_DELETE(m_pSubOperation);
    }
    m_pSubOperation = info;
}

bool ssfSOInfoExpand::ReadXML(const oxXMLElement* node, u32 depth)
{
    const oxXMLElement* operation = s_FindOperationNode(node);
    if (!operation)
        return false;
    // Missing children leave these values standing, so they are the design file's defaults. They
    // differ from the member initialisers, which give width 0 and -1 for angle and coverage.
    m_fExpandWidth = 30.0f;
    m_bIsPlaza = false;
    m_fMaxAngle = 0.0f;
    m_bSelfSource = false;
    m_bFilterBuildingWithoutGarden = false;
    m_fCreationCoverageMin = 0.0f;
    if (!ssfReadRecordValue(operation, "ExpandWidth", m_fExpandWidth) ||
        !ssfReadRecordValue(operation, "IsPlaza", m_bIsPlaza) ||
        !ssfReadRecordValue(operation, "MaxAngle", m_fMaxAngle) ||
        !ssfReadRecordValue(operation, "SelfSource", m_bSelfSource) ||
        !ssfReadRecordValue(operation, "FilterBuildingWithoutGarden", m_bFilterBuildingWithoutGarden) ||
        !ssfReadRecordValue(operation, "CreationCoverageMin", m_fCreationCoverageMin))
        return false;
    const oxXMLElement* sub = operation->FindPathNoCase("SubOperation");
    if (!sub)
        return false;
    ssfESOInfoType type = ssfESOInfoType_NONE;
    if (!s_ReadType(sub, type))
        return false;
    ssfSOInfo* record = NewSubRecord(type, depth + 1, "ssfSOInfoExpand::ReadXML");
    // Ownership is taken before the sub-record is read, so a failed read leaves nothing to free:
    // the half-read record goes with this one.
    SetSubOperation(record);
    return record && record->ReadXML(sub, depth + 1);
}

bool ssfSOInfoExpand::Serialize(oxStreamIO& stream, u32 depth)
{
    const char* const who = "ssfSOInfoExpand::Serialize";
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!ssfCheckRecordChunk(tag, E_CHUNK_VERSION, who))
        return false;
    const u16 version = tag.GetVersion();
    bool ok = stream.SerializeF32(m_fExpandWidth) == 1;
    // Chunks before version 2 may hold a width near zero, which is taken as unset: 0.05 becomes
    // 30, while 0.5 stays.
    if (loading && version < 2 && m_fExpandWidth < 0.1f)
        m_fExpandWidth = 30.0f;
    // Older chunks lack the later fields: each takes the value of its time.
    if (!loading || version >= 3)
        ok = ok && ssfSerializeBool(stream, m_bSelfSource);
    else
        m_bSelfSource = false;
    // Chunks before version 4 load as plazas, although the design-file default is false. A version
    // 3 chunk thus gives plaza true, angle 0, filter false and coverage 0.
    if (!loading || version >= 4)
        ok = ok && ssfSerializeBool(stream, m_bIsPlaza);
    else
        m_bIsPlaza = true;
    if (!loading || version >= 5)
        ok = ok && stream.SerializeF32(m_fMaxAngle) == 1;
    else
        m_fMaxAngle = 0.0f;
    if (!loading || version >= 6)
        ok = ok && ssfSerializeBool(stream, m_bFilterBuildingWithoutGarden);
    else
        m_bFilterBuildingWithoutGarden = false;
    if (!loading || version >= 7)
        ok = ok && stream.SerializeF32(m_fCreationCoverageMin) == 1;
    else
        m_fCreationCoverageMin = 0.0f;
    if (!ssfCheckRecordField(ok, who))
        return false;
    // Nothing after the width is read from a version 0 chunk, so the current sub-record stays as
    // it is.
    if (version == 0)
        return true;
    if (!loading)
    {
        if (!m_pSubOperation)
        {
            OX_ERROR("SIM", "%s: an expand record without sub-operation cannot be saved", who);
            return false;
        }
        // The kind goes ahead of the body in its own chunk, because the loader must know which
        // record to make before it can read the fields.
        s32 type = (s32)m_pSubOperation->GetType();
        if (!s_SerializeType(stream, type))
            return false;
        return type == ssfESOInfoType_NONE || m_pSubOperation->Serialize(stream, depth + 1);
    }
    s32 type = ssfESOInfoType_NONE;
    if (!s_SerializeType(stream, type))
        return false;
    // NewSubRecord has the same limit but answers with null, which the last line counts as
    // success. Without this test, a chain that is too deep would load as if complete.
    if (depth + 1 > E_MAX_NESTING)
    {
        SetSubOperation(nullptr);
        OX_ERROR("SIM", "%s: sub-operations nest deeper than %u", who, (u32)E_MAX_NESTING);
        return false;
    }
    ssfSOInfo* record = NewSubRecord(type, depth + 1, who);
    SetSubOperation(record);
    // No record counts as success, mirroring the kind NONE that is saved without a body.
    return !record || record->Serialize(stream, depth + 1);
}

// Creates the expand operation from the outline, computes vertex buffers from its sources and
// candidates, and grows one sub-operation from each usable buffer. The owner's surface is then
// created again, the buffers are freed and the expand operation gets the new list.
bool ssfSOInfoExpand::Apply(ssfSurfaceOperation** slot, ssfCoSurfacePosition* owner, ssfPsSurfaceOperation* section,
                            const oxVector<P3f>& outline)
{
    ssfSurface* surface = owner ? owner->GetSurface() : nullptr;
    // A copy: the outline may be the owner surface's own vertices, created again below.
    const oxVector<P3f> drawn = outline;
    if (!EnsureOperation(slot, ssfESurfaceType_SO_EXPAND, "ssfSOInfoExpand::Apply"))
        return false;
    ssfSOExpand* expand = dynamic_cast<ssfSOExpand*>(*slot);
    if (!expand)
    {
        OX_ERROR("SIM", "ssfSOInfoExpand::Apply: the slot holds no expand operation");
        return false;
    }
    expand->SetInfo(this);
    expand->Create(drawn);
    if (!m_pSubOperation)
        return true;
    const oxVector<ssfSurface*> sources = expand->GetSources();
    ssfExpandResult result;
    result.m_pInfo = this; // its MaxAngle and CreationCoverageMin shape the buffers
    if (!expand->Compute(sources, expand->GetCandidates(), m_pSubOperation, result))
    {
        // Placement tools rely on the existing sub-operations between rebuilds.
        if (expand->IsComputeEnabled())
            expand->SetSubOperations(oxVector<ssfSurfaceOperation*>());
        else
            for (u32 i = 0; i < expand->GetSubOperationCount(); ++i)
                if (ssfSurfaceOperation* sub = expand->GetSubOperation(i))
                    sub->SetInfo(m_pSubOperation);
        return true;
    }
    oxVector<ssfSurfaceOperation*> collected;
    for (ssfVertexBuffer* buffer : result.m_vVertexBuffers)
    {
        // Two vertices or fewer enclose no area. A skipped buffer is still freed with the others
        // below.
        if (!buffer || buffer->GetVertices().size() <= 2)
            continue;
        ssfSurfaceOperation* sub = nullptr;
        m_pSubOperation->ApplyFrom(&sub, owner, section, *buffer);
        // The slot decides, not the result of ApplyFrom: a nested expand record can return false
        // after filling the slot, and that operation must not be lost.
        if (!sub)
            continue;
        sub->SetInfo(m_pSubOperation);
        sub->SetFlag(result.m_bFlag);
        collected.push_back(sub);
    }
    ssfVertexBuffer* first = result.m_vVertexBuffers.empty() ? nullptr : result.m_vVertexBuffers[0];
    // Must run before the buffers are freed, because a plaza takes its shape from the first one. A
    // plaza without a first buffer falls through to the drawn outline, which zones never take.
    if (first && surface && m_bIsPlaza)
    {
        const oxVector<P3f> vertices = first->GetVertices();
        surface->Create(vertices);
    }
    else if (surface && !drawn.empty() && !surface->IsKindOf(ssfESurfaceType_ZONE))
        surface->Create(drawn);
    // The loop variable is a reference, so the pointers in the result itself become null and none
    // is left dangling.
    for (ssfVertexBuffer*& buffer : result.m_vVertexBuffers)
        if (buffer)
        {
            buffer->Destroy();
            OX_DELETE(buffer);
            buffer = nullptr;
        }
    expand->SetSubOperations(collected);
    // False means that no sub-operation was made, even though the slot now holds the expand
    // operation.
    return !collected.empty();
}
