/*
 * Keeps the amounts of a budget category as an ordered list of named lines that is searched from
 * the front. LoadSubCategories builds the lines from XML, SetValue and ResetValues change their
 * amounts, and a loaded save fills lines that already exist without adding new ones. Serialize
 * writes the names first and then one small chunk per amount in the same order, so a load pairs
 * them by position and then looks up the line by name. Adding a line can move the others in
 * memory, which matters to callers that hold pointers.
 */
#include "scBudgetCategory.h"

#include <cmath>
#include <strings.h>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"

MP_IMPLEMENT_PROPERTY_SET(scBudgetCategory)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scBudgetCategory, GetProperties)

void scBudgetCategory::s_FillPropertySet(mpPropertySet<scBudgetCategory>& set)
{
    set.AddVariable("Type", &scBudgetCategory::m_eType, mpEFlag_READONLY);
}

namespace
{
constexpr const char* kCategoryModule = "SIM";
} // namespace

f64 scBudgetCategory::GetTotal() const
{
    f64 total = 0.0;
    for (const scBudgetSubCategory& sub : m_vSubCategories)
        total += sub.m_dValue;
    return total;
}

// Sets the amounts to 0 but keeps the lines, so pointers from FindSubCategory remain usable across
// a reset.
void scBudgetCategory::ResetValues()
{
    for (scBudgetSubCategory& sub : m_vSubCategories)
        sub.m_dValue = 0.0;
}

scBudgetSubCategory* scBudgetCategory::FindSubCategory(const oxFixedString& name)
{
    for (scBudgetSubCategory& sub : m_vSubCategories)
        if (sub.m_Name == name)
            return &sub;
    return nullptr;
}

const scBudgetSubCategory* scBudgetCategory::FindSubCategory(const oxFixedString& name) const
{
    // The other overload only searches, so casting const away changes nothing, and the result is
    // const again for the caller.
    return const_cast<scBudgetCategory*>(this)->FindSubCategory(name);
}

const scBudgetSubCategory* scBudgetCategory::FindSubCategoryByText(const char* text) const
{
    // strcasecmp must not be given a null pointer. If several names differ only in case, the first
    // in list order is the answer.
    const char* wanted = text ? text : "";
    for (const scBudgetSubCategory& sub : m_vSubCategories)
        if (strcasecmp(sub.m_Name.c_str(), wanted) == 0)
            return &sub;
    return nullptr;
}

scBudgetSubCategory* scBudgetCategory::SetValue(const oxFixedString& name, f64 value)
{
    scBudgetSubCategory* sub = FindSubCategory(name);
    if (sub)
        sub->m_dValue = value;
    return sub;
}

f64 scBudgetCategory::GetValue(const oxFixedString& name) const
{
    const scBudgetSubCategory* sub = FindSubCategory(name);
    // A missing line and a line with amount 0 both give 0; a caller that must tell them apart
    // needs FindSubCategory.
    return sub ? sub->m_dValue : 0.0;
}

f64 scBudgetCategory::GetValueByText(const char* text) const
{
    const scBudgetSubCategory* sub = FindSubCategoryByText(text);
    return sub ? sub->m_dValue : 0.0;
}

scBudgetSubCategory& scBudgetCategory::FindOrAddSubCategory(const oxFixedString& name)
{
    // Looking first keeps names unique: a repeated name gives back the existing line with its
    // amount untouched.
    if (scBudgetSubCategory* sub = FindSubCategory(name))
        return *sub;
    m_vSubCategories.push_back(scBudgetSubCategory{name, 0.0});
    return m_vSubCategories.back();
}

void scBudgetCategory::LoadSubCategories(const oxXMLElement& element)
{
    // Children with another element name are passed over, and a name given twice still makes one
    // line.
    for (const oxXMLElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
        if (strcasecmp(child->GetName(), "SubCategory") == 0)
            FindOrAddSubCategory(child->GetDataFS());
    // Added after the loop, so on a first load it stands last unless a child already gave the same
    // name.
    FindOrAddSubCategory(oxFixedString(""));
}

// Appends without clearing out first. The order is that of the lines, which Serialize relies on
// when it writes the amounts after the names.
void scBudgetCategory::GetSubCategoryNames(oxVector<oxFixedString>& out) const
{
    for (const scBudgetSubCategory& sub : m_vSubCategories)
        out.push_back(sub.m_Name);
}

bool scIsReadableChunk(cbSerializeTag& tag, u16 current)
{
    if (!tag.IsValid())
        return false;
    if (tag.GetVersion() <= current)
        return true;
    // Moves past the newer chunk so that the caller can go on with the data behind it. An invalid
    // tag is not skipped.
    tag.Skip();
    return false;
}

bool scSerializeNameList(oxStreamIO& stream, oxVector<oxFixedString>& names, const char* what)
{
    u32 count = (u32)names.size();
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR(kCategoryModule, "%s: the name count is cut off", what);
        return false;
    }
    if (!stream.IsLoading())
    {
        for (oxFixedString& name : names)
            if (!name.Serialize(stream))
                return false;
        return true;
    }
    // A stored name takes at least its 4-byte length.
    const u32 left = stream.GetBytesLeft();
    // The test is left out when GetBytesLeft answers 0xFFFFFFFF. Otherwise 10 bytes left allow 10
    // / 4 = 2 names, and a count of 3 is refused. Dividing avoids an overflow: a count of
    // 0x40000000 times 4 would wrap to 0 in a u32 and pass.
    if (left != 0xFFFFFFFFu && count > left / 4)
    {
        OX_ERROR(kCategoryModule, "%s: %u names cannot fit in %u bytes", what, count, left);
        return false;
    }
    // Grown name by name instead of sized from count, because count may have gone unchecked above.
    // The caller's list is swapped in only after the last name was read.
    oxVector<oxFixedString> read;
    for (u32 i = 0; i < count; ++i)
    {
        oxFixedString name;
        if (!name.Serialize(stream))
        {
            OX_ERROR(kCategoryModule, "%s: name %u of %u is damaged", what, i + 1, count);
            return false;
        }
        read.push_back(name);
    }
    names.swap(read);
    return true;
}

namespace
{
// One amount in its own chunk. found: whether the stored version carried a value.
bool SerializeCategoryValue(oxStreamIO& stream, f64& value, bool& found)
{
    found = false;
    cbSerializeTag tag(stream, scBudgetCategory::E_VALUE_CHUNK_VERSION);
    if (!scIsReadableChunk(tag, scBudgetCategory::E_VALUE_CHUNK_VERSION))
        return false;
    const u16 version = tag.GetVersion();
    // A save writes version 2, the amount as an f64. Version 1 held a whole number, so a stored
    // 250 becomes 250.0, followed by a u32 that is dropped.
    if (version == 2)
    {
        if (stream.Serialize(&value, 8, 1) != 1)
            return false;
        found = true;
    }
    else if (version == 1)
    {
        s64 whole = 0;
        u32 ignored = 0;
        if (stream.Serialize(&whole, 8, 1) != 1 || stream.SerializeU32(ignored) != 1)
            return false;
        value = (f64)whole;
        found = true;
    }
    else
    {
        // Older chunks hold no amount, so found stays false and value is left alone. The u32 still
        // has to be read to bring the stream to the end of the chunk.
        u32 ignored = 0;
        if (stream.SerializeU32(ignored) != 1)
            return false;
    }
    if (stream.IsLoading() && found && !std::isfinite(value))
    {
        OX_ERROR(kCategoryModule, "scBudgetCategory::Serialize: an amount is not a finite number");
        return false;
    }
    return true;
}
} // namespace

bool scBudgetCategory::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!scIsReadableChunk(tag, E_CHUNK_VERSION))
        return false;
    if (!stream.IsLoading())
    {
        oxVector<oxFixedString> names;
        GetSubCategoryNames(names);
        if (!scSerializeNameList(stream, names, "scBudgetCategory::Serialize"))
            return false;
        // Same order as the names written above, since the load matches amounts to names by
        // position alone.
        for (scBudgetSubCategory& sub : m_vSubCategories)
        {
            bool found = false;
            if (!SerializeCategoryValue(stream, sub.m_dValue, found))
                return false;
        }
        return true;
    }

    oxVector<oxFixedString> names;
    if (!scSerializeNameList(stream, names, "scBudgetCategory::Serialize"))
    {
        tag.Skip();
        return false;
    }
    // Every amount is read before any is kept, so a damaged chunk changes nothing.
    struct Pending
    {
        scBudgetSubCategory* m_pSub;
        f64 m_dValue;
    };
    oxVector<Pending> pending;
    for (const oxFixedString& name : names)
    {
        // Null when the category has no such line. Its amount is read all the same, to keep the
        // stream in step with the names, and is then dropped.
        scBudgetSubCategory* sub = FindSubCategory(name);
        f64 value = sub ? sub->m_dValue : 0.0;
        bool found = false;
        if (!SerializeCategoryValue(stream, value, found))
        {
            OX_ERROR(kCategoryModule, "scBudgetCategory::Serialize: the amount of <%s> in <%s> is damaged",
                     name.c_str(), m_Name.c_str());
            // Leaves the stream behind the whole category, so that the damage does not spread to
            // what follows.
            tag.Skip();
            return false;
        }
        if (sub && found)
            pending.push_back(Pending{sub, value});
    }
    // The stored pointers still hold because the loop above added no line. Lines that the chunk
    // does not name keep their amounts, and for a name stored twice the later amount wins.
    for (const Pending& p : pending)
        p.m_pSub->m_dValue = p.m_dValue;
    return true;
}
