/*
 * Checks and parses the pieces that the surface-operation records are read from, and reports most
 * failures under the caller's name or the value's. Both typed reads go through one template, in
 * which a missing child is success, so callers must set defaults first. The point parser reports
 * nothing and leaves that to its caller.
 */
#include "ssfSOInfoRead.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "cbSave.h"
#include "oxLog.h"
#include "oxXML.h"
#include "oxXMLValue.h"

bool ssfCheckRecordChunk(cbSerializeTag& tag, u16 current, const char* who)
{
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "%s: damaged chunk", who);
        return false;
    }
    if (tag.GetVersion() > current)
    {
        OX_ERROR("SIM", "%s: chunk version %u is unknown", who, (u32)tag.GetVersion());
        return false;
    }
    return true;
}

bool ssfCheckRecordField(bool ok, const char* who)
{
    if (!ok)
        OX_ERROR("SIM", "%s: the record is cut short", who);
    return ok;
}

namespace
{
template <class T>
bool ReadOptional(const oxXMLElement* node, const char* name, T& value)
{
    const oxXMLElement* child = node ? node->FindPathNoCase(name) : nullptr;
    if (!child)
        return true;
    // The null name makes the child's own text the value.
    if (oxXMLReadValue(child, nullptr, value))
        return true;
    OX_ERROR("SIM", "SurfaceOperation: the value \"%s\" of %s does not read", child->GetData(), name);
    return false;
}
} // namespace

bool ssfReadRecordValue(const oxXMLElement* node, const char* name, f32& value)
{
    return ReadOptional(node, name, value);
}

bool ssfReadRecordValue(const oxXMLElement* node, const char* name, bool& value)
{
    return ReadOptional(node, name, value);
}

bool ssfParsePoint(const char* text, P3f& out)
{
    if (!text)
        return false;
    f32 values[3];
    const char* p = text;
    for (f32& v : values)
    {
        while (*p && (std::isspace((unsigned char)*p) || *p == ','))
            ++p;
        char* end = nullptr;
        const f32 read = std::strtof(p, &end);
        // An unmoved end means no number, as for the third value of "1, 2". The finite test is
        // needed because strtof also accepts "inf" and "nan".
        if (end == p || !std::isfinite(read))
            return false;
        v = read;
        p = end;
    }
    while (*p && std::isspace((unsigned char)*p))
        ++p;
    // Refuses a fourth number, as in "1 2 3 4"; out is written only after this.
    if (*p)
        return false;
    out = P3f(values[0], values[1], values[2]);
    return true;
}
