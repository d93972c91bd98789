/*
 * Reads the worker places of a barrack design from numbered XML nodes into one list, shows the
 * first four entries as properties and saves the list as nested chunks. Create numbers the types
 * from 1 without gaps, so the entry at index i has type i + 1, and the property paths count on
 * that order. When saved, the section's chunk holds a count, and each entry then opens a chunk of
 * its own.
 */
#include "stoPsWorkerBarrack.h"

#include <cstdio>

#include "mmText.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"
#include "stoRecordChunk.h"

namespace
{
// The least bytes of a type record's chunk: its header and version.
constexpr u32 kBarrackTypeChunkBytes = 6;
} // namespace

MP_IMPLEMENT_PROPERTY_SET(stoBarrackTypeProto)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoBarrackTypeProto, GetProperties)

void stoBarrackTypeProto::s_FillPropertySet(mpPropertySet<stoBarrackTypeProto>& set)
{
    set.AddVariable("TypeID", &stoBarrackTypeProto::m_uTypeId, mpEFlag_READONLY);
    set.AddVariable("MaxWorkers", &stoBarrackTypeProto::m_uMaxWorkers, mpEFlag_READONLY);
}

stoBarrackTypeProto::~stoBarrackTypeProto() = default;

CE_IMPLEMENT_SECTION_PROPERTIES(stoPsWorkerBarrack, cePrototypeSection)

void stoPsWorkerBarrack::s_FillPropertySet(mpPropertySet<stoPsWorkerBarrack>& set)
{
    // The paths count from 1 but the list from 0, so "BarrackProto/Type3" shows m_vTypes[2]. Only
    // these four get a path, though Create accepts more types.
    for (u32 n = 1; n <= 4; ++n)
    {
        char path[32];
        std::snprintf(path, sizeof(path), "BarrackProto/Type%u", n);
        set.Aggregate(stoBarrackTypeProto::s_GetPropertySet(),
                      mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<stoPsWorkerBarrack, stoBarrackTypeProto>>(
                          &stoPsWorkerBarrack::m_vTypes, n - 1),
                      path);
    }
}

bool stoBarrackTypeProto::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoBarrackTypeProto::Serialize");
    if (io.IsLoading() && io.IsOk() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this game");
    // A version 0 chunk holds neither value, so both keep what they had.
    if (io.GetVersion() >= 1)
        stoFieldBlock().Add(m_uTypeId).Add(m_uMaxWorkers).Transfer(io);
    return io.IsOk();
}

stoPsWorkerBarrack::stoPsWorkerBarrack() { BindPool("WORKERBARRACK"); }

stoPsWorkerBarrack::~stoPsWorkerBarrack() = default;

bool stoPsWorkerBarrack::Create(oxXML* document, oxXMLElement* element)
{
    cePrototypeSection::Create(document, element);
    const char* file = document ? document->GetFileName().c_str() : "";
    m_vTypes.clear();
    // The first missing number ends the list: with nodes Type1, Type2 and Type4, only types 1 and
    // 2 are kept. A null element skips the loop, leaves the list empty and gives false.
    for (u32 n = 1; element; ++n)
    {
        char path[32];
        std::snprintf(path, sizeof(path), "Types/Type%u", n);
        const oxXMLElement* node = element->FindPath(path);
        if (!node)
            break;
        const oxXMLElement* max = node->FindPath("MaxWorkers");
        s32 value = 0;
        u32 pos = 0;
        if (!max || !max->GetData() || !mpParseNextS32(value, oxString(max->GetData()), pos))
        {
            OX_ERROR("AppliMain", "stoPsTouristActivity::Create : Can't find %s/MaxWorkers in file <%s>", path, file);
            return false;
        }
        // A negative count would read as some four billion places.
        if (value < 0)
        {
            OX_ERROR("AppliMain", "stoPsWorkerBarrack::Create : %s/MaxWorkers %d in file <%s> read as 0", path, value,
                     file);
            value = 0;
        }
        m_vTypes.push_back(stoBarrackTypeProto{n, (u32)value});
    }
    return !m_vTypes.empty();
}

bool stoPsWorkerBarrack::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoPsWorkerBarrack::Serialize");
    if (io.IsLoading() && io.IsOk() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this game");
    // A version 0 chunk has no list, so m_vTypes stays as it was.
    if (io.GetVersion() < 1)
        return io.IsOk();
    // Each record reads its own chunk straight from the stream, so this chunk learns of a failure
    // only through the returned false. E_TRIM then cuts the list to the records before it: if the
    // third of four is damaged, two remain.
    io.Entries(m_vTypes, kBarrackTypeChunkBytes, "worker types", stoChunkIO::ListDamage::E_TRIM,
               "holds a damaged worker type", [&](stoBarrackTypeProto& type) { return type.Serialize(stream); });
    return io.IsOk();
}
