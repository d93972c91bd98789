/*
 * Keeps the alerts of one component in a vector and reports changes of it to the alert manager.
 * Add and Remove report only when an entry came or went, while RemoveAll leaves that to its
 * caller. Serialize runs the same steps for saving and loading and marks nothing: after a load the
 * manager counts every component as changed by itself.
 */
#include "saCoSimAlert.h"

#include "cbSave.h"
#include "oxStreamIO.h"
#include "saSimAlertManager.h"

namespace
{
enum : u32
{
    E_LEAST_ALERT_BYTES = 8, // chunk header and the name's length at the least
};
} // namespace

saCoSimAlert::saCoSimAlert() { BindPool("SACOSIMALERT"); }
saCoSimAlert::~saCoSimAlert() = default;

bool saCoSimAlert::OnCreate(ceEntity*, ceEntityPrototype*) { return true; }

bool saCoSimAlert::OnDestroy()
{
    RemoveAll(false);
    return true;
}

void saCoSimAlert::OnEnable(bool enable)
{
    if (!enable)
        RemoveAll(true);
}

void saCoSimAlert::MarkChanged()
{
    // Without a manager the change is simply not recorded; the alerts themselves are kept all the
    // same.
    if (saSimAlertManager* manager = saSimAlertManager::s_FindInstance())
        manager->MarkChanged(this);
}

s32 saCoSimAlert::Find(const oxFixedString& name, const P3f* position) const
{
    for (size_t i = 0; i < m_vAlerts.size(); ++i)
    {
        const saSimAlert& alert = m_vAlerts[i];
        if (!(alert.GetName() == name))
            continue;
        const P3f* own = alert.GetPosition();
        if (!own && !position)
            return (s32)i;
        // Exact float comparison without tolerance: 3.0 and 3.0001 are two different places.
        if (own && position && own->x == position->x && own->y == position->y && own->z == position->z)
            return (s32)i;
    }
    return -1;
}

bool saCoSimAlert::Add(const oxFixedString& name, const P3f* position)
{
    if (Find(name, position) != -1)
        return false;
    m_vAlerts.emplace_back();
    m_vAlerts.back().Set(name, position);
    MarkChanged();
    return true;
}

bool saCoSimAlert::Remove(const oxFixedString& name)
{
    const size_t before = m_vAlerts.size();
    std::vector<saSimAlert> kept;
    kept.reserve(before);
    for (saSimAlert& alert : m_vAlerts)
        if (!(alert.GetName() == name))
            kept.push_back(std::move(alert));
    // The rebuilt vector is swapped in even when no name matched, so references into GetAlerts()
    // do not survive a call that returns false.
    m_vAlerts.swap(kept);
    if (m_vAlerts.size() == before)
        return false;
    MarkChanged();
    return true;
}

void saCoSimAlert::RemoveAll(bool notify)
{
    m_vAlerts.clear();
    if (notify && IsEnabled())
        MarkChanged();
}

bool saCoSimAlert::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, 0);
    if (!tag.IsValid())
        return false;
    u32 count = (u32)m_vAlerts.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // A count the chunk cannot hold is refused before anything is made.
        const u32 left = stream.GetBytesLeft();
        // The product is taken in 64 bits: 0x20000000 alerts of 8 bytes would wrap to 0 in 32 bits
        // and pass.
        if (left != 0xFFFFFFFFu && (u64)count * E_LEAST_ALERT_BYTES > left)
        {
            OX_ERROR("SimAlert", "[saCoSimAlert] %u alerts refused: the chunk holds %u bytes", count, left);
            tag.Skip();
            return false;
        }
        // Emptied first, so that each entry is a fresh one and no old position stays.
        m_vAlerts.clear();
        m_vAlerts.resize(count);
    }
    bool complete = true;
    for (saSimAlert& alert : m_vAlerts)
    {
        if (alert.Serialize(stream, save))
            continue;
        complete = false;
        // A damaged alert leaves the ones after it unreadable: the chunk fails at it, with the
        // alert's own Error and not one per alert left.
        if (stream.IsLoading())
        {
            // This ends the elements the loop runs over, so the break below has to follow.
            m_vAlerts.clear();
            tag.Skip();
            break;
        }
    }
    return complete;
}
