/*
 * Keeps the state of an expand operation: one outline part, the sub-operations it owns, and the
 * sources and candidates it merely points to. Sub-operations are removed through
 * DestroySubOperations, which the destructor, Destroy, the setters and loading all use. Serialize
 * handles the outline first and then the two id lists, and the stored version decides how far
 * reading goes.
 */
#include "ssfSOExpand.h"

#include <algorithm>

#include "cbSave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "ssfSaveIO.h"
#include "ssfSurfaceManager.h"

// The parts list holds the address of a member, so this part must not be deleted through the list.
ssfSOExpand::ssfSOExpand() { m_vpParts.push_back(&m_OutlinePart); }

ssfSOExpand::~ssfSOExpand() { DestroySubOperations({}); }

bool ssfSOExpand::Create(const oxVector<P3f>& outline) { return m_OutlinePart.Build(outline); }

void ssfSOExpand::DestroySubOperations(const oxVector<ssfSurfaceOperation*>& keep)
{
    // Each once, never one that stays and never the operation itself (a loaded
    // list may name either).
    oxVector<ssfSurfaceOperation*> owned;
    for (ssfSurfaceOperation* operation : m_vpSubOperations)
        if (operation && operation != this && std::find(owned.begin(), owned.end(), operation) == owned.end() &&
            std::find(keep.begin(), keep.end(), operation) == keep.end())
            owned.push_back(operation);
    // While the collected operations are being destroyed, this object already lists none of them.
    m_vpSubOperations.clear();
    ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance();
    for (ssfSurfaceOperation* operation : owned)
    {
        operation->Destroy();
        if (manager)
            manager->DestroySurfaceOperation(operation);
        else
            OX_DELETE(operation);
    }
}

bool ssfSOExpand::Destroy()
{
    DestroySubOperations({});
    m_vpSources.clear();
    m_vpCandidates.clear();
    return true;
}

void ssfSOExpand::SetSubOperation(ssfSurfaceOperation* operation)
{
    oxVector<ssfSurfaceOperation*> list;
    list.push_back(operation);
    SetSubOperations(list);
}

void ssfSOExpand::SetSubOperations(const oxVector<ssfSurfaceOperation*>& operations)
{
    // The new list is passed as the one to keep, so replacing {A, B} with {B, C} destroys A alone
    // and B lives on.
    DestroySubOperations(operations);
    m_vpSubOperations = operations;
}

bool ssfSOExpand::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfSOExpand::Serialize: damaged chunk");
        return false;
    }
    const u16 version = tag.GetVersion();
    if (version >= 1 && !m_OutlinePart.Serialize(stream))
        return false;
    if (stream.IsLoading())
        m_vpParts.assign(1, &m_OutlinePart);
    if (version < 2)
        return true;
    // The references are 32-bit object ids, resolved (and type-checked as
    // operations) once every operation of the save is registered. Without a
    // save, the lists go out empty and their ids are dropped on reading.
    const bool loading = stream.IsLoading();
    for (u32 list = 0; list < 2; ++list)
    {
        // When saving, the count is the size of the list; when loading, it is replaced by the
        // stored one.
        u32 count = save ? (list == 0 ? (u32)m_vpSubOperations.size() : (u32)m_vpSources.size()) : 0u;
        if (!ssfSerializeCount(stream, tag, count, 4u, 0xFFFFFFFFu, "ssfSOExpand::Serialize"))
            return false;
        if (!save)
        {
            // The ids still have to be consumed, so that the second list is read from its own
            // count onwards.
            for (u32 i = 0; loading && i < count; ++i)
            {
                u32 id = 0;
                if (stream.SerializeU32(id) != 1)
                {
                    OX_ERROR("SIM", "ssfSOExpand::Serialize: a reference is missing");
                    return false;
                }
            }
            continue;
        }
        if (list == 0)
        {
            if (loading)
            {
                // Operations held before the load go first, since the assign would lose the
                // pointers to them. The slots have their final number before references to them
                // are handed over, so no later growth moves them.
                DestroySubOperations({});
                m_vpSubOperations.assign(count, nullptr);
            }
            for (ssfSurfaceOperation*& operation : m_vpSubOperations)
                save->SerializePointer(operation, ssfSurfaceOperation::E_SAVE_TAG);
        }
        else
        {
            if (loading)
                m_vpSources.assign(count, nullptr);
            // Only operations are registered surfaces in a save.
            for (ssfSurface*& source : m_vpSources)
                save->SerializePointer(source, ssfSurfaceOperation::E_SAVE_TAG);
        }
    }
    return true;
}
