/*
 * Keeps a hub's two kinds of ties, to its connector plugs and to other hubs, as lists of raw
 * pointers, and saves and loads the hub links with the owner pointers. A plug points back at its
 * hub, so both ends change together, while a hub link is stored in each hub's own list. After
 * Serialize has loaded the links, PostLoad must run to drop null and repeated entries.
 */
#include "stCoHub.h"

#include <algorithm>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "strTrackTypes.h"
#include "stConnectorPlug.h"

namespace
{
constexpr const char* kModule = "SimTransport";

template <class T>
bool Contains(const oxVector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}
} // namespace

stCoHub::stCoHub() { BindPool("STCOHUB"); }

stCoHub::~stCoHub()
{
    // No plug keeps pointing at a hub that is gone.
    ClearPlugs();
}

bool stCoHub::OnCreate(ceEntity*, ceEntityPrototype*)
{
    m_bPreview = true;
    return true;
}

// Leaves the plug list empty, so the ClearPlugs call in the destructor then does nothing.
bool stCoHub::OnDestroy()
{
    ClearPlugs();
    UnlinkAll();
    m_pOwnerConnector = nullptr;
    m_pOwnerEntity = nullptr;
    return true;
}

void stCoHub::AddPlug(stConnectorPlug* plug)
{
    if (!plug)
        return;
    if (!Contains(m_vpPlug, plug))
        m_vpPlug.push_back(plug);
    plug->SetHub(this);
}

void stCoHub::RemovePlug(stConnectorPlug* plug)
{
    auto found = std::find(m_vpPlug.begin(), m_vpPlug.end(), plug);
    if (found == m_vpPlug.end())
        return;
    m_vpPlug.erase(found);
    plug->SetHub(nullptr);
}

void stCoHub::ClearPlugs()
{
    // A plug may have been given to another hub since it was added here; its newer hub pointer
    // must stay.
    for (stConnectorPlug* plug : m_vpPlug)
        if (plug->GetHub() == this)
            plug->SetHub(nullptr);
    m_vpPlug.clear();
}

// Links one side only. UnlinkAll reaches just the hubs in its own list, so a link has to be made
// on both hubs to be undone on both.
void stCoHub::LinkHub(stCoHub* hub)
{
    if (hub && !Contains(m_vpLinkedHub, hub))
        m_vpLinkedHub.push_back(hub);
}

void stCoHub::UnlinkHub(stCoHub* hub)
{
    auto found = std::find(m_vpLinkedHub.begin(), m_vpLinkedHub.end(), hub);
    if (found != m_vpLinkedHub.end())
        m_vpLinkedHub.erase(found);
}

void stCoHub::UnlinkAll()
{
    // A copy: a hub linked with itself edits this list while it is walked.
    const oxVector<stCoHub*> linked = m_vpLinkedHub;
    // Entries can be null between loading and PostLoad.
    for (stCoHub* hub : linked)
        if (hub)
            hub->UnlinkHub(this);
    m_vpLinkedHub.clear();
}

void stCoHub::PostLoad(cbSave*)
{
    // Links that named no hub of the save read as null; they and repeats go.
    oxVector<stCoHub*> kept;
    for (stCoHub* hub : m_vpLinkedHub)
        if (hub && !Contains(kept, hub))
            kept.push_back(hub);
    m_vpLinkedHub = kept;
}

bool stCoHub::Serialize(oxStreamIO& stream, cbSave* save)
{
    if (!save)
    {
        OX_ERROR(kModule, "Hub component: links are saved only within a save");
        return false;
    }
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR(kModule, "Hub component: damaged chunk");
        return false;
    }
    auto fail = [&]() {
        if (loading)
            tag.Skip();
        return false;
    };
    const u16 version = tag.GetVersion();
    if (loading && version > E_CHUNK_VERSION)
    {
        OX_ERROR(kModule, "Hub component chunk version %u is unknown", (u32)version);
        return fail();
    }
    // The owner pointers behind the list: 4 bytes each.
    const u64 ownerBytes = version >= 2 ? 8u : version >= 1 ? 4u : 0u;
    // A version 2 chunk needs at least 8 + 8 = 16 bytes left here, a version 0 chunk 8.
    if (loading && 8u + ownerBytes > stream.GetBytesLeft())
    {
        OX_ERROR(kModule, "Hub component is truncated");
        return fail();
    }
    // The links below use the same tag, so the two must change together.
    save->RegisterObject(this, E_SAVE_TAG);
    u32 count = (u32)m_vpLinkedHub.size();
    stream.SerializeU32(count);
    if (loading)
    {
        // Checked before the list is sized, so a damaged count cannot ask for a huge one. Three
        // links in version 2 need 3 * 4 + 8 = 20 bytes. The product is 64-bit because a count of
        // 0x40000000 would wrap to 0 in 32 bits.
        if ((u64)count * 4u + ownerBytes > stream.GetBytesLeft())
        {
            OX_ERROR(kModule, "Hub component: %u linked hubs run past the end of the chunk", count);
            return fail();
        }
        m_vpLinkedHub.assign(count, nullptr);
    }
    for (stCoHub*& hub : m_vpLinkedHub)
        save->SerializePointer(hub, E_SAVE_TAG);
    // Version 0 has no owners, version 1 adds the connector and version 2 the entity. An owner the
    // chunk lacks is set to null, so loading over a used hub keeps no old one.
    if (version >= 1)
        save->SerializePointer(m_pOwnerConnector, strESaveTag_CONNECTOR);
    else if (loading)
        m_pOwnerConnector = nullptr;
    if (version >= 2)
        save->SerializePointer(m_pOwnerEntity);
    else if (loading)
        m_pOwnerEntity = nullptr;
    return true;
}
