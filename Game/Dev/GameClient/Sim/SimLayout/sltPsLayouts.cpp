/*
 * Collects an entity's layout file names from XML and carries them, with the height flag, to and
 * from a binary stream. Create adds to the name list, Destroy empties it, and loading through
 * Serialize replaces it whole.
 */
#include "sltPsLayouts.h"

#include <cstring>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"

namespace
{
// A stored name takes at least its 4-byte length.
constexpr u32 kMinNameBytes = 4;
} // namespace

CE_IMPLEMENT_SECTION_PROPERTIES(sltPsLayouts, cePrototypeSection)

void sltPsLayouts::s_FillPropertySet(mpPropertySet<sltPsLayouts>& set)
{
    set.AddVariable("Layouts/UndefinedAdjustHeight", &sltPsLayouts::m_bUndefinedAdjustHeight, 0, "");
}

sltPsLayouts::sltPsLayouts() { BindPool("LAYOUTS"); }

sltPsLayouts::~sltPsLayouts() = default;

bool sltPsLayouts::Create(oxXML* document, oxXMLElement* element)
{
    // The property is looked up from the design file's root element.
    if (oxXMLElement* root = document ? document->GetFirstChild() : nullptr)
    {
        mpIterator iterator;
        GetIterator(iterator);
        strReadProperties(iterator, root);
    }
    if (!element)
        return true;
    // A child counts when its name contains LayoutFile in this exact case, so LayoutFile2 is taken
    // too.
    for (oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
        if (std::strstr(child->GetName(), "LayoutFile"))
            m_vLayoutFiles.push_back(oxString(child->GetData()));
    return true;
}

bool sltPsLayouts::Destroy()
{
    m_vLayoutFiles.clear();
    return true;
}

bool sltPsLayouts::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, 0);
    if (!tag.IsValid())
        return false;
    u8 flag = m_bUndefinedAdjustHeight ? 1 : 0;
    stream.SerializeU8(flag);
    m_bUndefinedAdjustHeight = flag != 0;
    u32 count = (u32)m_vLayoutFiles.size();
    stream.SerializeU32(count);
    if (stream.IsLoading())
    {
        // The count comes from the stream and is tested before it sizes the vector: with 100 bytes
        // left, 25 names pass and 26 are refused (26 * 4 = 104). The 64-bit product cannot wrap
        // for a huge count. A left value of all ones skips the test.
        const u32 left = stream.GetBytesLeft();
        if (left != 0xFFFFFFFFu && (u64)count * kMinNameBytes > left)
        {
            OX_ERROR("SIMLAYOUT", "LAYOUTS section: %u layout files run past the end of the chunk", count);
            tag.Skip();
            return false;
        }
        m_vLayoutFiles.assign(count, oxString());
    }
    // Loading fills the empty strings made above; saving writes the present names through the same
    // call.
    for (oxString& name : m_vLayoutFiles)
        if (!name.SerializeStr(stream))
        {
            OX_ERROR("SIMLAYOUT", "LAYOUTS section: a layout file name cannot be read");
            tag.Skip();
            return false;
        }
    return true;
}
