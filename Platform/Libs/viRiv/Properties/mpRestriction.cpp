/*
 * Stores the data of each restriction kind as XML attributes, reads it back, and tests property
 * values against it. Mode 3 writes, mode 1 reads, and other modes return true without touching the
 * attributes. Reading a File or Directory kind goes through the restriction manager, so that equal
 * folders end up with one listing record; without a manager the text is kept as read. The creators
 * at the end make blank objects, and the data of the kinds that have some comes later, from
 * SerializeXML or a setter.
 */
#include "mpRestriction.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mpRestrictionManager.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"

namespace
{
// Replaces the value of an attribute that is already there, so writing the same element twice does
// not leave two attributes of one name.
void SetAttribute(oxXMLElement* element, const char* name, const char* value)
{
    if (oxXMLAttribute* attribute = element->FindAttribute(name))
        attribute->SetValue(value);
    else
        element->AddAttribute(name, value);
}

const char* GetAttribute(const oxXMLElement* element, const char* name)
{
    // Null stands for an absent attribute; the limit kinds rely on this to tell a missing bound
    // from an empty one.
    const oxXMLAttribute* attribute = element->FindAttribute(name);
    return attribute ? attribute->GetValue() : nullptr;
}

// An attribute the kind cannot do without; its absence is reported.
const char* RequireAttribute(const oxXMLElement* element, const char* name, const mpBaseRestriction& restriction)
{
    const char* value = GetAttribute(element, name);
    if (!value)
        OX_ERROR("PROPERTIES", "Restriction %s of <%s>: missing \"%s\"", restriction.GetName(), element->GetName(),
                 name);
    return value;
}

// Deleter handed to the shared pointers: an object made with OX_NEW has to go back through
// OX_DELETE, not through the plain delete a shared pointer uses by default.
void ReleaseRestriction(mpBaseRestriction* restriction) { OX_DELETE(restriction); }

template <class R>
mpRestrictionPtr MakeRestriction()
{
    R* restriction = OX_NEW(38) R();
    // A failed allocation gives an empty pointer, so callers test the result before they use it.
    if (!restriction)
        return mpRestrictionPtr();
    return mpRestrictionPtr(restriction, &ReleaseRestriction);
}

// Splits at ';' and drops empty pieces; null counts as empty text. For "*.sg;*.xml" the first
// piece is 0 to 4, start moves to 5, the second piece is 5 to 10, and start becomes 11, past the
// size of 10, which ends the loop.
oxVString RestrictionSplitPatterns(const char* text)
{
    oxVString out;
    std::string all(text ? text : "");
    size_t start = 0;
    while (start <= all.size())
    {
        size_t end = all.find(';', start);
        if (end == std::string::npos)
            end = all.size();
        if (end > start)
            out.push_back(oxString(all.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return out;
}

// Text form and parsing of the bounds of each limit kind.
void FormatBound(f32 value, char* out, size_t size) { snprintf(out, size, "%.10g", (double)value); }
void FormatBound(s32 value, char* out, size_t size) { snprintf(out, size, "%d", value); }
void FormatBound(u32 value, char* out, size_t size) { snprintf(out, size, "%u", value); }

// The three overloads share one rule: when no number can be read they return false and leave the
// bound as it was. Text after the number is ignored, so "12abc" gives 12.
bool ParseBound(const char* text, f32& out)
{
    char* end = nullptr;
    const f32 value = strtof(text, &end);
    if (end == text)
        return false;
    out = value;
    return true;
}
bool ParseBound(const char* text, s32& out)
{
    char* end = nullptr;
    const long long value = strtoll(text, &end, 10);
    if (end == text)
        return false;
    out = (s32)value;
    return true;
}
bool ParseBound(const char* text, u32& out)
{
    // Stored as signed decimal, kept in the unsigned bound.
    char* end = nullptr;
    // Parsing in 64 bits lets both "-1" and "4294967295" arrive as the bound 4294967295;
    // FormatBound writes the second form.
    const long long value = strtoll(text, &end, 10);
    if (end == text)
        return false;
    out = (u32)value;
    return true;
}

template <class T>
T LowestBound();
template <>
f32 LowestBound<f32>()
{
    // FLT_MIN would be wrong here: it is the smallest positive normal value, not the most negative
    // one.
    return -FLT_MAX;
}
template <>
s32 LowestBound<s32>()
{
    return INT_MIN;
}
template <>
u32 LowestBound<u32>()
{
    return 0;
}
template <class T>
T HighestBound();
template <>
f32 HighestBound<f32>()
{
    return FLT_MAX;
}
template <>
s32 HighestBound<s32>()
{
    return INT_MAX;
}
template <>
u32 HighestBound<u32>()
{
    return UINT_MAX;
}
} // namespace

// ---------------------------------------------------------------- base

bool mpBaseRestriction::SerializeXML(oxXMLElement* element, s32 mode)
{
    // Writes the kind name only. A null element is accepted here, whereas the kinds that carry
    // data return false for it before they call this.
    if (element && mode == 3)
        SetAttribute(element, "Restriction", GetName());
    return true;
}

// ---------------------------------------------------------------- File

void mpFileRestriction::Set(const oxString& folder, const oxVString& patterns, const mpFileRestrictionDataPtr& data)
{
    m_Folder = folder;
    m_vPatterns = patterns;
    m_pData = data;
}

bool mpFileRestriction::SerializeXML(oxXMLElement* element, s32 mode)
{
    if (!element)
        return false;
    if (mode == 3)
    {
        mpBaseRestriction::SerializeXML(element, mode);
        SetAttribute(element, "Path", m_Folder.c_str());
        oxString ext;
        for (size_t i = 0; i < m_vPatterns.size(); ++i)
        {
            if (i)
                ext += ";";
            ext += m_vPatterns[i].c_str();
        }
        // Reading requires "Ext", so an empty list is written as "*" instead of being left out.
        // Read back through the manager, "*" becomes the pattern "*.*".
        SetAttribute(element, "Ext", m_vPatterns.empty() ? "*" : ext.c_str());
        return true;
    }
    if (mode != 1)
        return true;
    const char* path = RequireAttribute(element, "Path", *this);
    const char* ext = RequireAttribute(element, "Ext", *this);
    if (!path || !ext)
        return false;
    oxVString patterns = RestrictionSplitPatterns(ext);
    if (mpRestrictionManager* manager = mpRestrictionManager::s_GetInstance())
    {
        // Share the listing record of the same folder and patterns.
        mpRestrictionPtr resolved = manager->GetFileRestriction(oxString(path), patterns);
        // The resolved object is temporary. This restriction takes over its folder, its normalised
        // patterns and its shared record; an empty pointer makes the cast give null and leads to
        // the fallback below.
        if (mpFileRestriction* file = dynamic_cast<mpFileRestriction*>(resolved.get()))
        {
            Set(file->GetFolder(), file->GetPatterns(), file->GetData());
            return true;
        }
    }
    // Without the manager the patterns stay as written in the file, and the record this object
    // already had, if there was one, is kept.
    Set(oxString(path), patterns, m_pData);
    return true;
}

// The value must point to an oxString. Empty text is accepted as "no file". Otherwise the text is
// tried as it stands, then below the folder, then below the folder with the extension of each
// pattern, and the first existing file ends the search.
bool mpFileRestriction::Check(const void* value)
{
    const oxString& text = *static_cast<const oxString*>(value);
    if (text.IsEmpty())
        return true;
    // A folder is never a file, however it is named.
    if (oxFileFunc::FileExist(text) && !oxFileFunc::IsDirectory(text))
        return true;
    oxString candidate;
    candidate.Format("%s/%s", m_Folder.c_str(), text.c_str());
    if (oxFileFunc::ExistsOnDisk(candidate) && !oxFileFunc::IsDirectory(candidate))
        return true;
    for (const oxString& pattern : m_vPatterns)
    {
        const char* dot = strrchr(pattern.c_str(), '.');
        // With folder "data", text "rock" and pattern "*.sg" this gives "data/rock.sg". It is
        // needed because a listing made for a single pattern holds names without their extension.
        candidate.Format("%s/%s%s", m_Folder.c_str(), text.c_str(), dot ? dot : pattern.c_str());
        if (oxFileFunc::ExistsOnDisk(candidate) && !oxFileFunc::IsDirectory(candidate))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- Directory

void mpDirectoryRestriction::Set(const oxString& folder, const mpFileRestrictionDataPtr& data)
{
    m_Folder = folder;
    m_pData = data;
}

bool mpDirectoryRestriction::SerializeXML(oxXMLElement* element, s32 mode)
{
    if (!element)
        return false;
    if (mode == 3)
    {
        mpBaseRestriction::SerializeXML(element, mode);
        SetAttribute(element, "Path", m_Folder.c_str());
        return true;
    }
    if (mode != 1)
        return true;
    const char* path = RequireAttribute(element, "Path", *this);
    if (!path)
        return false;
    if (mpRestrictionManager* manager = mpRestrictionManager::s_GetInstance())
    {
        mpRestrictionPtr resolved = manager->GetDirectoryRestriction(oxString(path));
        if (mpDirectoryRestriction* dir = dynamic_cast<mpDirectoryRestriction*>(resolved.get()))
        {
            Set(dir->GetFolder(), dir->GetData());
            return true;
        }
    }
    Set(oxString(path), m_pData);
    return true;
}

bool mpDirectoryRestriction::Check(const void* value)
{
    const oxString& text = *static_cast<const oxString*>(value);
    if (text.IsEmpty() || oxFileFunc::FileExist(text) || oxFileFunc::IsDirectory(text))
        return true;
    oxString candidate;
    // With an empty folder the format below would give "/name", a path from the root, so the text
    // is used alone.
    if (m_Folder.IsEmpty())
        candidate = text;
    else
        candidate.Format("%s/%s", m_Folder.c_str(), text.c_str());
    return oxFileFunc::IsDirectory(candidate);
}

// ---------------------------------------------------------------- Enum

oxString mpEnumRestriction::GetValsText() const
{
    oxString out;
    bool first = true;
    for (const oxString& value : m_Values)
    {
        // The order is that of the set, sorted without case, so a text that was read and written
        // again can come out in another order.
        if (!first)
            out += "|";
        out += value.c_str();
        first = false;
    }
    return out;
}

// Works from the right end to the left. The set keeps the first of two texts that differ only in
// case, so the rightmost spelling wins: "Red|red" stores "red". Empty pieces after a bar count as
// values, so "A|" allows "A" and the empty text, while "|A" allows only "A".
void mpEnumRestriction::SetValsText(const char* text)
{
    m_Values.clear();
    const std::string all(text ? text : "");
    size_t end = all.size();
    for (;;)
    {
        // At end 0 the expression end - 1 would wrap to the largest size_t; for "|A" rfind would
        // then find the same bar again and the loop would not finish.
        const size_t bar = end == 0 ? std::string::npos : all.rfind('|', end - 1);
        if (bar == std::string::npos)
        {
            // The leftmost piece counts only when it holds something.
            if (end > 0)
                m_Values.insert(oxString(all.substr(0, end).c_str()));
            break;
        }
        m_Values.insert(oxString(all.substr(bar + 1, end - bar - 1).c_str()));
        end = bar;
    }
}

bool mpEnumRestriction::SerializeXML(oxXMLElement* element, s32 mode)
{
    if (!element)
        return false;
    if (mode == 3)
    {
        mpBaseRestriction::SerializeXML(element, mode);
        SetAttribute(element, "Vals", GetValsText().c_str());
        return true;
    }
    if (mode != 1)
        return true;
    // Cleared before the attribute is looked up, so a missing "Vals" leaves an empty set, which
    // refuses every text.
    m_Values.clear();
    const char* vals = RequireAttribute(element, "Vals", *this);
    if (!vals)
        return false;
    SetValsText(vals);
    return true;
}

// The lookup uses the set's own comparison, so "RED" passes when "Red" is listed.
bool mpEnumRestriction::Check(const void* value) { return m_Values.count(*static_cast<const oxString*>(value)) != 0; }

// ---------------------------------------------------------------- Limits

template <>
s32 mpLimitRestriction<f32>::GetKind() const
{
    return mpERestrictionKind_LIMIT_F32;
}
template <>
s32 mpLimitRestriction<s32>::GetKind() const
{
    return mpERestrictionKind_LIMIT_S32;
}
template <>
s32 mpLimitRestriction<u32>::GetKind() const
{
    return mpERestrictionKind_LIMIT_U32;
}
template <>
const char* mpLimitRestriction<f32>::GetName() const
{
    return "Limit_f32";
}
template <>
const char* mpLimitRestriction<s32>::GetName() const
{
    return "Limit_s32";
}
template <>
const char* mpLimitRestriction<u32>::GetName() const
{
    return "Limit_u32";
}

// Reads the two bounds independently of each other. A bound that is present but empty or not a
// number keeps its current value, which is 0 in a new object.
template <class T>
bool mpLimitRestriction<T>::SerializeXML(oxXMLElement* element, s32 mode)
{
    if (!element)
        return false;
    if (mode == 3)
    {
        mpBaseRestriction::SerializeXML(element, mode);
        char text[64];
        // Ten significant digits exceed the nine a 32-bit float needs to read back as the same
        // value.
        FormatBound(m_Min, text, sizeof(text));
        SetAttribute(element, "Min", text);
        FormatBound(m_Max, text, sizeof(text));
        SetAttribute(element, "Max", text);
        return true;
    }
    if (mode != 1)
        return true;
    const char* min = GetAttribute(element, "Min");
    const char* max = GetAttribute(element, "Max");
    // A missing bound leaves that side open instead of clamping every value to 0.
    if (!min)
    {
        OX_ERROR("PROPERTIES", "Restriction %s of <%s>: missing bound \"Min\"", GetName(), element->GetName());
        m_Min = LowestBound<T>();
    }
    else if (*min)
        ParseBound(min, m_Min);
    if (!max)
    {
        OX_ERROR("PROPERTIES", "Restriction %s of <%s>: missing bound \"Max\"", GetName(), element->GetName());
        m_Max = HighestBound<T>();
    }
    else if (*max)
        ParseBound(max, m_Max);
    // False reports a missing bound, yet the object stays usable: the absent side is open and the
    // other one has been read.
    return min && max;
}

// SerializeXML is defined in this file only, so other files can link only the types instantiated
// here. A further type also needs its own GetKind, GetName, bound functions, FormatBound and
// ParseBound, with the specialisations placed before its line here.
template class mpLimitRestriction<f32>;
template class mpLimitRestriction<s32>;
template class mpLimitRestriction<u32>;

// ---------------------------------------------------------------- creators

template <>
mpRestrictionPtr mpRestriction<oxString>::MakeFileFilter(const oxString& folder, const char* patterns)
{
    mpRestrictionManager* manager = mpRestrictionManager::s_GetInstance();
    if (!manager)
        return mpRestrictionPtr();
    // Null and empty patterns both mean all files. The argument is plain text, so the overload
    // that splits at ';' is called.
    return manager->GetFileRestriction(folder, patterns && *patterns ? patterns : "*.*");
}

mpRestrictionPtr mpCreateFileRestriction() { return MakeRestriction<mpFileRestriction>(); }
mpRestrictionPtr mpCreateDirectoryRestriction() { return MakeRestriction<mpDirectoryRestriction>(); }
mpRestrictionPtr mpCreateEnumRestriction() { return MakeRestriction<mpEnumRestriction>(); }
// A new limit has both bounds at 0 and lets only 0 pass until SetBounds or SerializeXML gives it a
// range.
mpRestrictionPtr mpCreateLimitF32Restriction() { return MakeRestriction<mpLimitF32Restriction>(); }
mpRestrictionPtr mpCreateLimitS32Restriction() { return MakeRestriction<mpLimitS32Restriction>(); }
mpRestrictionPtr mpCreateLimitU32Restriction() { return MakeRestriction<mpLimitU32Restriction>(); }
mpRestrictionPtr mpCreateEnumBitFieldRestriction() { return MakeRestriction<mpEnumBitFieldRestriction>(); }
