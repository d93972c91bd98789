/*
 * Keeps areas in a tree of parent and child pointers, saves and loads that tree, and creates areas
 * by class id. AddChild and RemoveChild keep both directions of a link in step. Serialize writes
 * the id, the parent, the child count and the children; when loading, the save fills in the
 * pointers later, so the addresses handed to it must stay valid until then. A city adds its
 * transform after the base data.
 */
#include "spArea.h"

#include <algorithm>

#include "cbPools.h"
#include "cbSave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

namespace
{
constexpr const char* kAreaModule = "SIMPLANET";
} // namespace

spArea::~spArea() = default;

bool spArea::IsClassCompatible(s32) const { return false; }

void spArea::GetName(oxString& out) const { out = oxString(); }

void spArea::GetClassType(oxEnum<spEAreaClassID>& out) const { out = spEAreaClassID_COUNT; }

bool spArea::Create() { return true; }

bool spArea::Destroy() { return true; }

bool spArea::PostLoad() { return true; }

bool spArea::PreSave() { return true; }

spEAreaClassID spArea::GetClassId() const
{
    oxEnum<spEAreaClassID> type;
    GetClassType(type);
    return type.Get();
}

void spArea::AddChild(spArea* area)
{
    OX_ASSERT_TEXT(area != nullptr, kAreaModule, "_pArea != NULL", "[spArea] : _pArea is NULL");
    if (!area)
        return;
    area->m_pParent = this;
    m_vpChildren.push_back(area);
}

void spArea::RemoveChild(spArea* area)
{
    OX_ASSERT_TEXT(area != nullptr, kAreaModule, "_pArea != NULL", "[spArea] : _pArea is NULL");
    // A match alone is not enough: after loading, the list holds null entries until the save fills
    // them, so a null area could be found.
    auto it = std::find(m_vpChildren.begin(), m_vpChildren.end(), area);
    // Another area's child keeps its parent.
    if (!area || it == m_vpChildren.end())
        return;
    area->m_pParent = nullptr;
    m_vpChildren.erase(it);
}

bool spArea::Serialize(oxStreamIO& stream, cbSave* save)
{
    if (!save)
    {
        OX_ERROR(kAreaModule, "spArea::Serialize : an area is saved only with its scene");
        return false;
    }
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // A newer chunk is skipped as a whole, which leaves the stream at the data that follows it.
    if (stream.IsLoading() && tag.GetVersion() > E_CHUNK_VERSION)
    {
        OX_ERROR(kAreaModule, "spArea::Serialize : version %u is newer than %u", (u32)tag.GetVersion(),
                 (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    save->RegisterObject(this, E_SAVE_TAG);
    if (!stream.IsLoading())
    {
        u32 count = (u32)m_vpChildren.size();
        bool written = stream.SerializeS32(m_iId) == 1;
        save->SerializePointer(m_pParent, E_SAVE_TAG);
        written = written && stream.SerializeU32(count) == 1;
        for (spArea*& child : m_vpChildren)
            save->SerializePointer(child, E_SAVE_TAG);
        return written;
    }
    // Read into fresh places, taken only when the whole chunk is sound; the save
    // fills the pointers later, so the places stay where they are.
    const s32 id = m_iId;
    spArea* const parent = m_pParent;
    s32 readId = 0;
    u32 count = 0;
    // The four bytes asked for are those of the parent reference read next.
    bool sound = stream.SerializeS32(readId) == 1 && tag.GetBytesLeft() >= 4;
    if (sound)
    {
        m_iId = readId;
        save->SerializePointer(m_pParent, E_SAVE_TAG);
        // The count is checked before any memory is taken for it. The product needs 64 bits: a
        // count of 0x40000000 times 4 would wrap to 0 in 32 bits and pass.
        sound = stream.SerializeU32(count) == 1 && (u64)count * 4u <= tag.GetBytesLeft();
    }
    if (!sound)
    {
        // Without this, the save could later write the damaged chunk's parent over the one
        // restored here.
        save->CancelPending(&m_pParent);
        m_pParent = parent;
        m_iId = id;
        OX_ERROR(kAreaModule, "spArea::Serialize : damaged area chunk (%u children for %u bytes)", count,
                 tag.GetBytesLeft());
        tag.Skip();
        return false;
    }
    // The old places may still be waiting for their pointers, and assign can free or reuse them.
    // The list then gets its full size before any address is handed out, since growing it later
    // could move the entries.
    for (spArea*& child : m_vpChildren)
        save->CancelPending(&child);
    m_vpChildren.assign(count, nullptr);
    for (spArea*& child : m_vpChildren)
        save->SerializePointer(child, E_SAVE_TAG);
    return true;
}

bool spAreaCity::Serialize(oxStreamIO& stream, cbSave* save)
{
    if (!spArea::Serialize(stream, save))
        return false;
    // The file holds the rotation before the scale.
    mmTransform t = m_Transform;
    // One list of places serves both saving and loading. It points into a copy, so a transform
    // that is cut short leaves m_Transform as it was.
    f32* fields[] = {&t.m_Position.x, &t.m_Position.y, &t.m_Position.z, &t.m_Rotation.x, &t.m_Rotation.y,
                     &t.m_Rotation.z, &t.m_Rotation.w, &t.m_Scale.x,    &t.m_Scale.y,    &t.m_Scale.z};
    for (f32* field : fields)
        if (stream.SerializeF32(*field) != 1)
        {
            OX_ERROR(kAreaModule, "spAreaCity::Serialize : the city transform is cut short");
            return false;
        }
    m_Transform = t;
    return true;
}

// An id without a class of its own gives null, which the caller has to expect.
spArea* spArea::s_Create(s32 classId)
{
    switch (classId)
    {
    case spEAreaClassID_PLANET:
        return OX_NEW(E_POOL_SIM) spAreaPlanet();
    case spEAreaClassID_CITY:
        return OX_NEW(E_POOL_SIM) spAreaCity();
    case spEAreaClassID_REGION:
        return OX_NEW(E_POOL_SIM) spAreaRegion();
    case spEAreaClassID_CONTINENT:
        return OX_NEW(E_POOL_SIM) spAreaContinent();
    default:
        return nullptr;
    }
}
