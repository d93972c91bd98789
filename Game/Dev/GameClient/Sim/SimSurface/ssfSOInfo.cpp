// The base of the surface-operation records and the pattern-fill, expand-source
// and brush records.
#include "ssfSOInfo.h"

#include <cstdlib>
#include <cstring>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "oxXMLValue.h"
#include "ssfSOInfoRead.h"
#include "ssfSOPatternFill.h"
#include "ssfSaveIO.h"
#include "ssfSurfaceManager.h"

// One call serves both directions: saving writes the caller's value, loading replaces it. Callers
// therefore pass a local copy and use it only after true.
bool ssfSOInfo::s_SerializeType(oxStreamIO& stream, s32& type)
{
    cbSerializeTag tag(stream, E_TYPE_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfSOInfo::Serialize: damaged type chunk");
        return false;
    }
    if (stream.SerializeS32(type) != 1)
    {
        OX_ERROR("SIM", "ssfSOInfo::Serialize: the record type is missing");
        return false;
    }
    return true;
}

// Null in gives null out, so callers need one test for both a missing node and a node without an
// operation.
const oxXMLElement* ssfSOInfo::s_FindOperationNode(const oxXMLElement* node)
{
    if (!node)
        return nullptr;
    if (std::strcmp(node->GetName(), "SurfaceOperation") == 0)
        return node;
    return node->FindPathNoCase("SurfaceOperation");
}

// Type is written only after every step has succeeded. ReadXML passes m_eType itself and relies on
// this: a missing or unknown kind leaves the record's kind as it was.
bool ssfSOInfo::s_ReadType(const oxXMLElement* node, ssfESOInfoType& type)
{
    const oxXMLElement* operation = s_FindOperationNode(node);
    oxString text;
    if (!operation || !oxXMLReadValue(operation, "Type", text))
        return false;
    s32 value = 0;
    if (!oxEnumText<ssfESOInfoType>::s_GetInstance()->FromText(text.c_str(), value))
        return false;
    type = (ssfESOInfoType)value;
    return true;
}

// The kind travels through a local 32-bit value, so a failed load leaves m_eType unchanged. Depth
// matters only to records that hold sub-records.
bool ssfSOInfo::Serialize(oxStreamIO& stream, u32 depth)
{
    (void)depth;
    s32 type = (s32)m_eType;
    if (!s_SerializeType(stream, type))
        return false;
    m_eType = (ssfESOInfoType)type;
    return true;
}

bool ssfSOInfo::ReadXML(const oxXMLElement* node, u32 depth)
{
    (void)depth;
    return s_ReadType(node, m_eType);
}

// The route for records that override only Apply: the virtual call below reaches their version.
// The pattern fill replaces this method because it wants the surface itself and not just its
// vertices.
bool ssfSOInfo::ApplyFrom(ssfSurfaceOperation** slot, ssfCoSurfacePosition* owner, ssfPsSurfaceOperation* section,
                          ssfSurface& surface)
{
    // A copy: the surface may be the one the apply creates again.
    const oxVector<P3f> outline = surface.GetVertices();
    return Apply(slot, owner, section, outline);
}

// The base builds nothing and leaves the slot untouched.
bool ssfSOInfo::Apply(ssfSurfaceOperation**, ssfCoSurfacePosition*, ssfPsSurfaceOperation*, const oxVector<P3f>&)
{
    return false;
}

// The Apply methods call this before they dereference the slot. The slot pointer is tested first
// because the manager is handed the slot's content, and the content is tested afterwards because
// the manager may leave it null.
bool ssfSOInfo::EnsureOperation(ssfSurfaceOperation** slot, ssfESurfaceType type, const char* who)
{
    ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance();
    if (!slot || !manager)
    {
        OX_ERROR("SIM", "%s: no operation slot or no surface manager", who);
        return false;
    }
    manager->EnsureSurfaceOperation(*slot, type);
    if (*slot)
        return true;
    OX_ERROR("SIM", "%s: the surface manager makes no operation of kind %d", who, (s32)type);
    return false;
}

// --- pattern fill

bool ssfSOInfoPatternFill::Serialize(oxStreamIO& stream, u32)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!ssfCheckRecordChunk(tag, E_CHUNK_VERSION, "ssfSOInfoPatternFill::Serialize"))
        return false;
    // A version 0 chunk holds no layout flag. The flag is reset instead of read, so a record that
    // is loaded again keeps no earlier value.
    if (tag.GetVersion() < 1)
    {
        m_bRandomizeLayout = false;
        return true;
    }
    return ssfCheckRecordField(ssfSerializeBool(stream, m_bRandomizeLayout), "ssfSOInfoPatternFill::Serialize");
}

bool ssfSOInfoPatternFill::ReadXML(const oxXMLElement* node, u32)
{
    const oxXMLElement* operation = s_FindOperationNode(node);
    if (!operation)
        return false;
    // The read below leaves the value alone when the child is missing, so without this reset a
    // second read would keep the first one's setting.
    m_bRandomizeLayout = false;
    return ssfReadRecordValue(operation, "RandomizeLayout", m_bRandomizeLayout);
}

namespace
{
// The pattern fill in the slot gets the record and the wide height range.
bool FinishPatternFill(ssfSurfaceOperation* operation, ssfSOInfo* info)
{
    // Callers must have created the geometry already, because the height range below is computed
    // from the vertices.
    operation->SetInfo(info);
    ssfSOPatternFill* fill = dynamic_cast<ssfSOPatternFill*>(operation);
    if (!fill)
    {
        OX_ERROR("SIM", "ssfSOInfoPatternFill::Apply: the slot holds no pattern fill");
        return false;
    }
    // Create has already asked for the narrower offsets of -20 and 20, but a fill copied from a
    // vertex buffer has asked for none, so on that path this is the only request.
    const f32 offsets[2] = {-40.0f, 40.0f};
    fill->GetVertexBuffer().ComputeHeightRange(offsets);
    return true;
}
} // namespace

// Handing over the surface lets a vertex buffer be copied whole instead of being built again from
// its vertices.
bool ssfSOInfoPatternFill::ApplyFrom(ssfSurfaceOperation** slot, ssfCoSurfacePosition*, ssfPsSurfaceOperation*,
                                     ssfSurface& surface)
{
    if (!EnsureOperation(slot, ssfESurfaceType_SO_PATTERNFILL, "ssfSOInfoPatternFill::ApplyFrom"))
        return false;
    (*slot)->CreateFromSurface(surface);
    // True means that the slot holds a pattern fill carrying this record; the result of the
    // creation is not part of the answer.
    return FinishPatternFill(*slot, this);
}

bool ssfSOInfoPatternFill::Apply(ssfSurfaceOperation** slot, ssfCoSurfacePosition*, ssfPsSurfaceOperation*,
                                 const oxVector<P3f>& outline)
{
    if (!EnsureOperation(slot, ssfESurfaceType_SO_PATTERNFILL, "ssfSOInfoPatternFill::Apply"))
        return false;
    (*slot)->Create(outline);
    return FinishPatternFill(*slot, this);
}

// --- expand source

bool ssfSOInfoExpandSource::Serialize(oxStreamIO& stream, u32)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!ssfCheckRecordChunk(tag, E_CHUNK_VERSION, "ssfSOInfoExpandSource::Serialize"))
        return false;
    return ssfCheckRecordField(stream.SerializeF32(m_fExpandWidth) == 1, "ssfSOInfoExpandSource::Serialize");
}

bool ssfSOInfoExpandSource::ReadXML(const oxXMLElement* node, u32)
{
    const oxXMLElement* operation = s_FindOperationNode(node);
    if (!operation)
        return false;
    // A missing width means 0 here, whereas the expand record falls back to 30.
    m_fExpandWidth = 0.0f;
    return ssfReadRecordValue(operation, "ExpandWidth", m_fExpandWidth);
}

bool ssfSOInfoExpandSource::Apply(ssfSurfaceOperation** slot, ssfCoSurfacePosition*, ssfPsSurfaceOperation*,
                                  const oxVector<P3f>& outline)
{
    if (!EnsureOperation(slot, ssfESurfaceType_SO_EXPANDSOURCE, "ssfSOInfoExpandSource::Apply"))
        return false;
    // The record first: the operation creates nothing without it.
    (*slot)->SetInfo(this);
    (*slot)->Create(outline);
    return true;
}

// --- brush

bool ssfSOInfoBrush::Serialize(oxStreamIO& stream, u32)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!ssfCheckRecordChunk(tag, E_CHUNK_VERSION, "ssfSOInfoBrush::Serialize"))
        return false;
    // The limit of 0x100000 allows 1,048,576 points, which bounds what a damaged count can demand
    // on loading.
    return ssfSerializePoints(stream, tag, m_vOutline, E_MAX_POINTS, "ssfSOInfoBrush::Serialize");
}

bool ssfSOInfoBrush::ReadXML(const oxXMLElement* node, u32)
{
    const oxXMLElement* operation = s_FindOperationNode(node);
    const oxXMLElement* outline = operation ? operation->FindPathNoCase("Outline") : nullptr;
    if (!outline)
        return false;
    // Cleared only once an outline node is found: without one the earlier points stay. If a point
    // fails to read, the points before it remain in the list although the result is false.
    m_vOutline.clear();
    for (const oxXMLElement* child = outline->GetFirstChild(); child; child = child->GetNextSibling())
    {
        // Children with other names are skipped, so they neither count as points nor fail the
        // read.
        if (std::strcmp(child->GetName(), "Pos") != 0)
            continue;
        P3f point;
        if (!ssfParsePoint(child->GetData(), point))
        {
            OX_ERROR("SIM", "ssfSOInfoBrush::ReadXML: the point \"%s\" does not read", child->GetData());
            return false;
        }
        m_vOutline.push_back(point);
    }
    // Three points are the least that enclose an area. With two the result is false, yet both stay
    // stored.
    return m_vOutline.size() > 2;
}

bool ssfSOInfoBrush::Apply(ssfSurfaceOperation** slot, ssfCoSurfacePosition*, ssfPsSurfaceOperation*,
                           const oxVector<P3f>& outline)
{
    if (!EnsureOperation(slot, ssfESurfaceType_SO_BRUSH, "ssfSOInfoBrush::Apply"))
        return false;
    (*slot)->SetInfo(this);
    (*slot)->Create(outline);
    // The brush's Create reports false even after stamping, so its result cannot serve as the
    // answer here.
    return true;
}
