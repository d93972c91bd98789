/*
 * Builds a list of job records, one per worker type, from numbered XML nodes or from nested binary
 * chunks, and publishes the first four as properties. Create numbers the records from 1 without
 * gaps, so a record's index is its type number less one, which the property paths count on.
 * Serialize handles the list as one chunk, with each record adding its own chunk inside it.
 */
#include "stoPsGemTourismJobProvider.h"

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
// The least bytes of a record's chunk: its header and version.
constexpr u32 kJobTypeChunkBytes = 6;

// The first number of the child's text; false when the child or the number is missing.
bool JobChildNumber(const oxXMLElement& node, const char* key, s32& out)
{
    const oxXMLElement* child = node.FindPath(key);
    if (!child || !child->GetData())
        return false;
    u32 pos = 0;
    return mpParseNextS32(out, oxString(child->GetData()), pos);
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(stoGemTourismJobType)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoGemTourismJobType, GetProperties)

void stoGemTourismJobType::s_FillPropertySet(mpPropertySet<stoGemTourismJobType>& set)
{
    set.AddVariable("TypeID", &stoGemTourismJobType::m_uTypeId, mpEFlag_READONLY);
    set.AddVariable("MaxJobs", &stoGemTourismJobType::m_uMaxJobs, mpEFlag_READONLY);
    set.AddVariable("Auto", &stoGemTourismJobType::m_uAuto, mpEFlag_READONLY);
}

CE_IMPLEMENT_SECTION_PROPERTIES(stoPsGemTourismJobProvider, cePrototypeSection)

void stoPsGemTourismJobProvider::s_FillPropertySet(mpPropertySet<stoPsGemTourismJobProvider>& set)
{
    // Type1 maps to index 0 and Type4 to index 3; the paths are registered for the class, whatever
    // number of records a section holds.
    for (u32 n = 1; n <= E_WORKER_TYPES; ++n)
    {
        char path[48];
        std::snprintf(path, sizeof(path), "GemTourismJobProviderProto/Type%u", n);
        set.Aggregate(
            stoGemTourismJobType::s_GetPropertySet(),
            mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<stoPsGemTourismJobProvider, stoGemTourismJobType>>(
                &stoPsGemTourismJobProvider::m_voJobs, n - 1),
            path);
    }
}

bool stoGemTourismJobType::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoGemTourismJobType::Serialize");
    if (io.IsLoading() && io.IsOk() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this game");
    // Auto stands ahead of the older fields, and this order is the stored layout. A version 1
    // chunk holds just TypeID and MaxJobs, so Auto keeps the value it had, 0 in a new record.
    if (io.GetVersion() >= 2)
        stoFieldBlock().Add(m_uAuto).Transfer(io);
    if (io.GetVersion() >= 1)
        stoFieldBlock().Add(m_uTypeId).Add(m_uMaxJobs).Transfer(io);
    return io.IsOk();
}

stoPsGemTourismJobProvider::stoPsGemTourismJobProvider() { BindPool("GEMTOURISMJOBPROVIDER"); }

stoPsGemTourismJobProvider::~stoPsGemTourismJobProvider() = default;

bool stoPsGemTourismJobProvider::Create(oxXML* document, oxXMLElement* element)
{
    const bool created = cePrototypeSection::Create(document, element);
    const char* file = document ? document->GetFileName().c_str() : "";
    // A repeated Create replaces the list instead of extending it.
    m_voJobs.clear();
    bool reportedExtra = false;
    // A null element leaves the list empty. The numbering must have no gap: with Type1, Type2 and
    // Type4 present, reading ends at Type3 and two records remain.
    for (u32 n = 1; element; ++n)
    {
        char path[32];
        std::snprintf(path, sizeof(path), "Types/Type%u", n);
        const oxXMLElement* node = element->FindPath(path);
        if (!node)
            break;
        stoGemTourismJobType record;
        record.m_uTypeId = n;
        s32 value = 0;
        if (!JobChildNumber(*node, "MaxJobs", value))
        {
            OX_ERROR("AppliMain", "stoPsGemTourismJobProvider::Create : Can't find %s/MaxJobs in file <%s>", path,
                     file);
            // The record is not yet in the list, so it is dropped along with the types after it;
            // the result is still that of the base Create.
            break;
        }
        record.m_uMaxJobs = (u32)value;
        // Automatic hires are capped at the jobs on offer: MaxJobs 3 with Auto 5 stores 3. Without
        // a readable Auto the record keeps 0.
        if (JobChildNumber(*node, "Auto", value))
            record.m_uAuto = (u32)value < record.m_uMaxJobs ? (u32)value : record.m_uMaxJobs;
        if (n > E_WORKER_TYPES && !reportedExtra)
        {
            // Kept for its jobs; no automatic hiring nor extra jobs exist past the four types.
            reportedExtra = true;
            OX_WARNING(kstoRecordModule,
                       "stoPsGemTourismJobProvider::Create : job type %u past the %u worker types in file <%s>", n,
                       (u32)E_WORKER_TYPES, file);
        }
        m_voJobs.push_back(record);
    }
    return created;
}

bool stoPsGemTourismJobProvider::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoPsGemTourismJobProvider::Serialize");
    if (io.IsLoading() && io.IsOk() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this game");
    // Version 0 holds no list, so m_voJobs stays as it was.
    if (io.GetVersion() < 1)
        return io.IsOk();
    io.Entries(m_voJobs, kJobTypeChunkBytes, "job types", stoChunkIO::ListDamage::E_TRIM, "holds a damaged job type",
               [&](stoGemTourismJobType& job) { return job.Serialize(stream); });
    return io.IsOk();
}
