/*
 * Holds the tuning values of a transport line prototype and moves them by two routes, named
 * properties read from XML and a versioned binary chunk. Both end in the same public members,
 * which the getters hand out. The slope limit differs between the routes: the property works in
 * degrees through a getter and setter, while the member and the chunk field of version 3 and later
 * hold the tangent.
 */
#include "stPsTransportLine.h"

#include <cfloat>
#include <cmath>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxStreamIO.h"
#include "oxXML.h"

namespace
{
constexpr u16 kChunkVersion = 6;

bool SerializeBool(oxStreamIO& stream, bool& value)
{
    // The same call reads or writes, so the flag goes through a local byte. A failed read leaves
    // the caller's value alone, and any nonzero byte counts as true.
    u8 byte = value ? 1 : 0;
    const bool ok = stream.SerializeU8(byte) == 1;
    if (ok)
        value = byte != 0;
    return ok;
}

bool PsTransportLineSerializePoint(oxStreamIO& stream, P2f& value)
{
    return stream.SerializeF32(value.x) == 1 && stream.SerializeF32(value.y) == 1;
}
} // namespace

CE_IMPLEMENT_SECTION_PROPERTIES(stPsTransportLine, cePrototypeSection)

void stPsTransportLine::s_FillPropertySet(mpPropertySet<stPsTransportLine>& set)
{
    set.AddVariable("TransportLine/Dimension", &stPsTransportLine::m_vDimension, 0, "");
    set.AddVariable("TransportLine/_PavementWidth", &stPsTransportLine::m_vPavementWidth, 0, "");
    set.AddVariable("TransportLine/AllowIntersection", &stPsTransportLine::m_bAllowIntersection, 0, "");
    set.AddVariable("TransportLine/AllowSnap", &stPsTransportLine::m_bAllowSnap, 0, "");
    set.AddVariable("TransportLine/MaxLength", &stPsTransportLine::m_fMaxLength, 0, "");
    set.AddVariable("TransportLine/MaxSlopeDeg", &stPsTransportLine::GetMaxSlopeDeg, &stPsTransportLine::SetMaxSlopeDeg,
                    0, "");
    set.AddVariable("TransportLine/AllowExternCollision", &stPsTransportLine::m_bAllowExternCollision, 0, "");
    set.AddVariable("TransportLine/AllowCrossedLineBreakUp", &stPsTransportLine::m_bAllowCrossedLineBreakUp, 0, "");
    set.AddVariable("TransportLine/MaxAngleBetweenSectionsDeg", &stPsTransportLine::m_fMaxAngleBetweenSections, 0, "");
}

stPsTransportLine::stPsTransportLine() { BindPool("TRANSPORTLINE"); }

stPsTransportLine::~stPsTransportLine() = default;

bool stPsTransportLine::Create(oxXML* document, oxXMLElement* element)
{
    // Paths begin with the section's element name, so they are read from the root.
    if (oxXMLElement* root = document ? document->GetFirstChild() : nullptr)
        ReadProperties(root);
    (void)element;
    return true;
}

// A limit of 0 or below stands for no limit, so callers can compare a length with the result
// without a special case.
f32 stPsTransportLine::GetMaxLength() const { return m_fMaxLength > 0.0f ? m_fMaxLength : FLT_MAX; }

f32 stPsTransportLine::GetMaxSlopeDeg() const { return std::atan(m_fMaxSlope) * 57.29578f; }

// Round trips with GetMaxSlopeDeg only between -90 and 90 degrees, the range of atan: 45 is kept
// as 1.0, and the default tangent of 2.0 shows as about 63.4 degrees.
void stPsTransportLine::SetMaxSlopeDeg(f32 degrees) { m_fMaxSlope = std::tan(degrees * 0.017453292f); }

bool stPsTransportLine::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, kChunkVersion);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (version == 0)
    {
        mpIterator iterator;
        GetIterator(iterator);
        return iterator.IsValid() && iterator.SerializeAll(stream, stream.IsLoading() ? 0 : 3);
    }
    bool ok = PsTransportLineSerializePoint(stream, m_vDimension) &&
              PsTransportLineSerializePoint(stream, m_vPavementWidth) && SerializeBool(stream, m_bAllowIntersection) &&
              stream.SerializeF32(m_fMaxLength) == 1;
    // Later fields are appended and gated by version, so their order must not change. A version 3
    // chunk ends after the slope, and the members behind it keep what they held, by default true,
    // true and 180.
    if (ok && version >= 2)
        ok = SerializeBool(stream, m_bAllowSnap);
    if (ok && version >= 3)
        ok = stream.SerializeF32(m_fMaxSlope) == 1;
    if (ok && version >= 4)
        ok = SerializeBool(stream, m_bAllowExternCollision);
    if (ok && version >= 5)
        ok = SerializeBool(stream, m_bAllowCrossedLineBreakUp);
    if (ok && version >= 6)
        ok = stream.SerializeF32(m_fMaxAngleBetweenSections) == 1;
    return ok;
}
