/*
 * Builds a plug from XML, a layout entry or a saved chunk and ties it to its junctions. The two
 * text sources link from opposite sides: with XML the plug reads its own junction list and sets
 * the back pointers, while with layouts each junction names its plug and adds itself through
 * AddJunction. In a save the plug stores its list and each junction stores its own pointer back.
 */
#include "strPsPlug.h"

#include "cbSave.h"
#include "mmMatrix44.h"
#include "mmTransform.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sltLayoutEntry.h"
#include "strPsJunction.h"
#include "strTrackPattern.h"

MP_IMPLEMENT_PROPERTY_SET(strPsPlug)
STR_IMPLEMENT_PROPERTY_OWNER(strPsPlug)

void strPsPlug::s_FillPropertySet(mpPropertySet<strPsPlug>& set)
{
    set.AddVariable("LocalPos", &strPsPlug::m_LocalPos, 0, "");
    set.AddVariable("LocalDir", &strPsPlug::m_LocalDir, 0, "");
    set.AddVariable("Docking", &strPsPlug::m_eDocking, 0, "");
    set.AddVariable("IsAttach", &strPsPlug::m_bIsAttach, 0, "");
    set.AddVariable("PlugAttachment", &strPsPlug::m_ePlugAttachment, 0, "");
}

bool strPsPlug::ReadJunctions(strTrackPattern* pattern, oxXMLElement* element)
{
    // Cleared before any early return, so an element without a list leaves the plug with no
    // junctions.
    m_vpJunctions.clear();
    if (!element || !pattern)
        return true;
    const char* text = nullptr;
    // The attribute wins over a child element of the same name; the child is looked up only when
    // the attribute is absent.
    if (oxXMLAttribute* attribute = element->FindAttribute("Junctions"))
        text = attribute->GetValue();
    else if (oxXMLElement* child = element->FindPathNoCase("Junctions"))
        text = child->GetData();
    if (!text)
        return true;
    u32 position = 0;
    s32 index = 0;
    while (strParseNextS32(index, text, position))
    {
        // The junction may be created by this call, so plugs can be read ahead of the junctions
        // they list. An index that yields no junction is skipped and reading goes on.
        if (strPsJunction* junction = pattern->GetOrCreateDefaultJunction(index))
        {
            junction->SetPlug(this);
            m_vpJunctions.push_back(junction);
        }
        // The end of the text is tested before stepping over the separator, which keeps the
        // position from moving past the terminator.
        if (!text[position])
            break;
        ++position;
    }
    return true;
}

bool strPsPlug::InitFromLayoutEntry(strTrackPattern*, const sltLayoutEntryPlug* entry)
{
    if (!entry)
        return false;
    m_Name = oxFixedString(entry->GetID().c_str());
    mmMatrix44 matrix;
    matrix.SetFromTransform(entry->GetPRS());
    m_LocalPos = matrix.GetTranslation();
    // The plug faces against the Y axis of its layout transform: an axis of (0, 1, 0) gives the
    // direction (0, -1, 0).
    const P3f axisY = matrix.GetAxisY();
    m_LocalDir = P3f(-axisY.x, -axisY.y, -axisY.z);
    m_eDocking = entry->m_eDocking;
    m_bIsAttach = entry->m_bIsAttach;
    m_HubPrototype = entry->m_HubPrototype;
    m_ePlugAttachment = entry->m_eAttachmentType;
    return true;
}

bool strPsPlug::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    save.RegisterObject(this, strESaveTag_PLUG);
    stream.SerializeF32(m_LocalPos.x);
    stream.SerializeF32(m_LocalPos.y);
    stream.SerializeF32(m_LocalPos.z);
    stream.SerializeF32(m_LocalDir.x);
    stream.SerializeF32(m_LocalDir.y);
    stream.SerializeF32(m_LocalDir.z);
    // Read before the junction count so that the error below can name the plug.
    m_Name.Serialize(stream);
    u8 attach = m_bIsAttach ? 1 : 0;
    stream.SerializeU8(attach);
    m_bIsAttach = attach != 0;
    u32 docking = (u32)m_eDocking;
    stream.SerializeU32(docking);
    m_eDocking = (sbEDockingPos)docking;
    u32 count = (u32)m_vpJunctions.size();
    stream.SerializeU32(count);
    if (stream.IsLoading())
    {
        const u32 left = stream.GetBytesLeft();
        // The count is held against the remaining bytes before the list is sized; ten junctions at
        // four bytes each need 40. The 64-bit product keeps a very large count from wrapping into
        // range.
        if (left != 0xFFFFFFFFu && (u64)count * 4 > left)
        {
            OX_ERROR("SimTrack", "Pattern plug <%s>: %u junctions run past the end of the chunk", m_Name.c_str(),
                     count);
            tag.Skip();
            return false;
        }
        m_vpJunctions.assign(count, nullptr);
    }
    for (strPsJunction*& junction : m_vpJunctions)
        save.SerializePointer(junction, strESaveTag_JUNCTION);
    // Fields added by later versions come last, each behind its own test. A version 1 chunk has
    // neither, a version 2 chunk only the hub prototype, and what is absent keeps its current
    // value.
    if (tag.GetVersion() >= 2)
        m_HubPrototype.Serialize(stream);
    if (tag.GetVersion() >= 3)
    {
        u32 attachment = (u32)m_ePlugAttachment;
        stream.SerializeU32(attachment);
        m_ePlugAttachment = (strEPlugAttachment)attachment;
    }
    return true;
}
