#include "ssfSOExpand.h"

#include <algorithm>

#include "cbSave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "ssfSaveIO.h"

ssfSOExpand::ssfSOExpand() { m_vpParts.push_back(&m_OutlinePart); }

ssfSOExpand::~ssfSOExpand() { DestroySubOperations(); }

bool ssfSOExpand::Create(const oxVector<P3f>& outline) { return m_OutlinePart.Build(outline); }

void ssfSOExpand::DestroySubOperations()
{
    for (ssfSurfaceOperation*& operation : m_vpSubOperations)
        if (operation)
        {
            operation->Destroy();
            OX_DELETE(operation);
            operation = nullptr;
        }
    m_vpSubOperations.clear();
}

bool ssfSOExpand::Destroy()
{
    DestroySubOperations();
    m_vpSources.clear();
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
    for (ssfSurfaceOperation*& operation : m_vpSubOperations)
        if (operation && std::find(operations.begin(), operations.end(), operation) == operations.end())
        {
            operation->Destroy();
            OX_DELETE(operation);
            operation = nullptr;
        }
    m_vpSubOperations = operations;
}

bool ssfSOExpand::Serialize(oxStreamIO& stream, cbSave* save)
{
    (void)save;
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
    for (u32 list = 0; list < 2; ++list)
    {
        u32 count = 0;
        if (!ssfSerializeCount(stream, tag, count, 4u, 0xFFFFFFFFu, "ssfSOExpand::Serialize"))
            return false;
        // The references are 32-bit object ids; none is kept in this form.
        for (u32 i = 0; i < count; ++i)
        {
            u32 id = 0;
            stream.SerializeU32(id);
        }
    }
    return true;
}
