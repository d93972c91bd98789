/*
 * Maintains a list of plain pointers to building displays from component notifications, and saves,
 * loads and clears it. Nothing here deletes a display, so OnComponentRemoved has to be told before
 * a component dies. SceneSerialize wraps the list in its own versioned chunk, while SerializeList
 * works inside a tag the caller has already opened. The derived construction display shares the
 * list and the Find and remove helpers.
 */
#include "dbBuildingDisplayContainer.h"

#include "cbSave.h"
#include "cbSavePointerList.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "dbCoBuildingDisplay.h"
#include "dbPsDisplay.h"
#include "oxLog.h"
#include "oxStreamIO.h"

namespace
{
constexpr s32 kContainerDisplaySection = 1; // the prototype's DISPLAY section

// The type is read from the component's pool, so one without a pool does not count. The casts in
// OnComponentAdded and OnComponentRemoved depend on this check.
bool IsBuildingDisplay(const ceComponent* component)
{
    const ceComponentPool* pool = component ? component->GetPool() : nullptr;
    return pool && pool->GetTypeId() == dbCoBuildingDisplay::E_COMPONENT_TYPE;
}

bool IsEditModeOnly(const dbCoBuildingDisplay* display)
{
    ceEntity* entity = display->GetEntity();
    const auto* section =
        entity ? static_cast<const dbPsDisplay*>(entity->GetPrototypeSection(kContainerDisplaySection, false))
               : nullptr;
    return section && section->IsEditModeOnly();
}
} // namespace

dbBuildingDisplayContainer::dbBuildingDisplayContainer() { m_sName = "dbBuildingDisplayContainer"; }

dbBuildingDisplayContainer::~dbBuildingDisplayContainer() = default;

void dbBuildingDisplayContainer::OnNotify(s32 type, s32 param, void*)
{
    if (type != E_NOTIFY_EDIT_MODE)
        return;
    // Displays that are not edit-mode-only are left untouched, whichever way the flag goes.
    for (dbCoBuildingDisplay* display : m_vpBuildingDisplays)
        if (display && IsEditModeOnly(display))
            display->SetEditVisible(param != 0);
}

bool dbBuildingDisplayContainer::SerializeList(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag, const char* owner)
{
    return cbSerializePointerList(stream, save, m_vpBuildingDisplays, (u32)dbCoBuildingDisplay::E_COMPONENT_TYPE,
                                  tag.GetBytesLeft(), "DISPLAY", owner, "building display");
}

bool dbBuildingDisplayContainer::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    if (stream.IsLoading() && tag.GetVersion() > E_CHUNK_VERSION)
    {
        OX_ERROR("DISPLAY", "%s: chunk version %u is newer than %u, not read", m_sName.c_str(), (u32)tag.GetVersion(),
                 (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    // Only the header value 0 has a list; any other chunk's bytes are passed over.
    const bool ok = save.GetHeaderId() != 0 || SerializeList(stream, save, tag, m_sName.c_str());
    // A nonzero header value leaves ok true without SerializeList having run, so it needs its own
    // test here for the unread bytes to be passed over.
    if (stream.IsLoading() && (!ok || save.GetHeaderId() != 0))
        tag.Skip();
    return ok;
}

bool dbBuildingDisplayContainer::CanSave(s32) { return true; }

bool dbBuildingDisplayContainer::Reset(s32 partial)
{
    if (!partial)
        m_vpBuildingDisplays.clear();
    return true;
}

void dbBuildingDisplayContainer::OnComponentAdded(ceEntity*, ceComponent* component)
{
    if (IsBuildingDisplay(component))
        m_vpBuildingDisplays.push_back(static_cast<dbCoBuildingDisplay*>(component));
}

void dbBuildingDisplayContainer::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    if (!IsBuildingDisplay(component))
        return;
    // Every entry of the component goes (a list read from a save may name it beside the entry its
    // enabling added), so that no entry outlives the component.
    const auto* display = static_cast<const dbCoBuildingDisplay*>(component);
    // The search starts afresh after each removal because the entry moved in may be the same
    // component. Removing A from [A, B, A] gives [A, B], then [B]; Find then returns 1, the size,
    // and the loop ends.
    for (u32 index = Find(display); index < m_vpBuildingDisplays.size(); index = Find(display))
        RemoveByMovingLast(index);
}

void dbBuildingDisplayContainer::Update(const cglTimeDesc&) {}

// Callers detect a missing display by comparing the result with the list's size, so the result
// must be checked before it is used as an index.
u32 dbBuildingDisplayContainer::Find(const dbCoBuildingDisplay* display) const
{
    const u32 count = (u32)m_vpBuildingDisplays.size();
    for (u32 i = 0; i < count; ++i)
        if (m_vpBuildingDisplays[i] == display)
            return i;
    return count;
}

// Takes constant time but changes the order: removing index 0 from [A, B, C] leaves [C, B]. The
// index must be below the size, which also rules out an empty list.
void dbBuildingDisplayContainer::RemoveByMovingLast(u32 index)
{
    m_vpBuildingDisplays[index] = m_vpBuildingDisplays.back();
    m_vpBuildingDisplays.pop_back();
}

// The entries behind the index shift down by one, so a loop that removes must look at the same
// index again.
void dbBuildingDisplayContainer::RemoveKeepingOrder(u32 index)
{
    m_vpBuildingDisplays.erase(m_vpBuildingDisplays.begin() + index);
}
