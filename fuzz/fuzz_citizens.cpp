// The citizen readers. The first byte picks one: 0 the citizen manager's chunk (then
// its load steps), 1 a citizen, 2 a home, 3 a job provider, 4 the citizen parameters
// file (then updates for a few counts), 5 a migration statistics chunk (then the
// additions of every richness id), 6 a satisfaction component, 7 the satisfaction of
// a richness level, 8 a satisfaction table. What reads is written again, and what it
// writes reads back to the same bytes.
#include <memory>
#include <string>
#include <vector>

#include "cbSave.h"
#include "ceTypedComponentPool.h"
#include "mpProperty.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "sczCitizenManager.h"
#include "sczCitizenParams.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczCoSatisfaction.h"
#include "sczSatisfactionRichness.h"
#include "sczSatisfactionTable.h"
#include "tfFuzzCultures.h"

namespace
{
// Feeds one input to one of the citizen readers and aborts when a rule about what was read does
// not hold. A single world, a manager with its four component pools, is built on the first input
// and shared by all later ones, so the branches that change its manager end by resetting it.
// Components and satisfaction records are read into local objects instead, written out, read into
// a second object and written again. The first write is the reference, not the input, so an input
// may be read and then written in another form.
struct CitizenFuzzWorld
{
    CitizenFuzzWorld()
    {
        Pool(citizens, "SCZCOCITIZEN", sczCoCitizen::E_COMPONENT_TYPE);
        Pool(homes, "SCZCOCITIZENHOME", sczCoCitizenHome::E_COMPONENT_TYPE);
        Pool(jobs, "SCZCOJOBPROVIDER", sczCoJobProvider::E_COMPONENT_TYPE);
        Pool(satisfactions, "SCZCOSATISFACTION", sczCoSatisfaction::E_COMPONENT_TYPE);
        manager.Init();
        manager.Ignite(cmIgniteContext());
    }
    // Name, type id and manager are set before Init. The pools keep a pointer to the manager of
    // the same world, so a world must not be copied or moved.
    template <class T>
    void Pool(ceTypedComponentPool<T>& pool, const char* name, s32 type)
    {
        pool.SetName(name);
        pool.SetTypeId(type);
        pool.SetManager(&manager);
        pool.Init();
    }
    // Declared ahead of the pools, so it is constructed before them and would be destroyed after
    // them.
    sczCitizenManager manager;
    ceTypedComponentPool<sczCoCitizen> citizens;
    ceTypedComponentPool<sczCoCitizenHome> homes;
    ceTypedComponentPool<sczCoJobProvider> jobs;
    ceTypedComponentPool<sczCoSatisfaction> satisfactions;
};

// Returns the one world of the process, building it on the first call. The cultures are set up on
// every call, before the world is built. The world is never deleted, so no destructor of it runs
// at exit.
CitizenFuzzWorld& CitizenWorld()
{
    tfFuzzCultures();
    static CitizenFuzzWorld* s_pWorld = nullptr;
    if (!s_pWorld)
    {
#ifdef TF_FUZZ_CULTURE_LSAN
        // Covers just the enclosing block: what the world allocates while it is built is not
        // reported as a leak, while allocations made later by an input still are.
        __lsan::ScopedDisabler unseen;
#endif
        s_pWorld = new CitizenFuzzWorld();
    }
    return *s_pWorld;
}

// Gives back a shared pointer because a save takes the stream that way through SetStream.
std::shared_ptr<oxStreamBin> CitizenStream(const u8* data, size_t size)
{
    auto stream = std::make_shared<oxStreamBin>();
    // An empty input skips the copy and leaves an empty stream, on which a reader has to fail or
    // cope by itself.
    if (size)
        stream->CopyFromBuffer(data, (u32)size);
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    return stream;
}

// Reads the bytes into the component through a save; every reference resolves to null.
template <class Component>
bool CitizenRead(Component& component, const u8* data, size_t size)
{
    auto in = CitizenStream(data, size);
    cbSave save(37, 0);
    save.SetStream(in);
    const bool ok = component.Serialize(*in, &save);
    // Resolved even when the read failed, so references noted before the failure are settled while
    // the component still exists.
    save.ResolvePointers(true);
    return ok;
}

// The bytes are copied into a vector since the stream, and its buffer with it, goes away on
// return.
template <class Component>
std::vector<u8> CitizenWrite(Component& component)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(37, 0);
    save.SetStream(out);
    component.Serialize(*out, &save);
    return std::vector<u8>(out->GetBuffer(), out->GetBuffer() + out->GetSize());
}

// An input that does not read is simply dropped; once it has read, the bytes written from it must
// be accepted. The second read uses a fresh component, so a value that is written but not read
// back cannot be hidden by one left from the first read.
template <class Component>
void CitizenRoundTrip(const u8* data, size_t size)
{
    Component first;
    if (!CitizenRead(first, data, size))
        return;
    const std::vector<u8> written = CitizenWrite(first);
    Component again;
    TF_FUZZ_CHECK(CitizenRead(again, written.data(), written.size()));
    TF_FUZZ_CHECK(CitizenWrite(again) == written);
}

// Follows the order of a load: read the chunk, resolve the references, then notify purge and
// rebuild.
void ManagerChunk(CitizenFuzzWorld& world, const u8* data, size_t size)
{
    auto in = CitizenStream(data, size);
    cbSave save(37, 0);
    save.SetStream(in);
    const bool ok = world.manager.SceneSerialize(*in, save);
    save.ResolvePointers(true);
    world.manager.OnNotify(sczCitizenManager::E_NOTIFY_PURGE, 0, nullptr);
    world.manager.OnNotify(sczCitizenManager::E_NOTIFY_REBUILD, 0, &save);
    // Tested whether or not the chunk read. The references resolved to null, so no citizen or home
    // may remain in the lists after the two steps.
    TF_FUZZ_CHECK(world.manager.GetCitizens().empty() && world.manager.GetHomes().empty());
    if (ok)
    {
        // Checks that the written chunk is accepted again, without comparing bytes.
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave written(37, 0);
        written.SetStream(out);
        TF_FUZZ_CHECK(world.manager.SceneSerialize(*out, written));
        auto back = CitizenStream(out->GetBuffer(), out->GetSize());
        cbSave reread(37, 0);
        reread.SetStream(back);
        TF_FUZZ_CHECK(world.manager.SceneSerialize(*back, reread));
        reread.ResolvePointers(true);
    }
    // Clears what this chunk left behind, because the next input meets the same manager.
    world.manager.Reset(0);
}
void ParamsFile(const u8* data, size_t size)
{
    oxXML document;
    // Parse receives a bare character pointer, so the text ends at the first zero byte of the
    // input.
    if (!document.Parse(std::string((const char*)data, size).c_str()))
        return;
    const oxXMLElement* root = document.FindPath("citizens");
    if (!root)
        return;
    sczCitizenParams params;
    params.Read(*root);
    // Runs from an empty city through values next to round thousands to the largest u32, where
    // arithmetic on the count could wrap.
    const u32 counts[] = {0, 1, 1000, 1001, 3000, 5001, 0xFFFFFFFFu};
    for (u32 n : counts)
    {
        params.UpdateObjectives(n);
        u32 lo = 0, hi = 0;
        if (params.FindRangePair(n, lo, hi))
        {
            // Whatever the count, the blended objectives must keep the list sizes of the lower
            // range. With a lower range of three services, for example, the result has three, even
            // if the upper range has more.
            const sczCitizenObjectives& low = params.m_vRange[lo].Objectives;
            TF_FUZZ_CHECK(params.Objectives.Environment.ScoreLayer.RiValues.size() ==
                          low.Environment.ScoreLayer.RiValues.size());
            TF_FUZZ_CHECK(params.Objectives.Services.Objectives.size() == low.Services.Objectives.size());
        }
    }
    // The range or service may be absent from the file, in which case the lookup gives null and
    // the read is skipped.
    if (mpProperty* view = params.GetProperty("CitizenParams/Range1/Services/service1/RiValues"))
        view->GetVariable(&params);
}

// A satisfaction record read alone: written again, it reads back to the same bytes.
template <class Record>
void RecordRoundTrip(const u8* data, size_t size)
{
    // These records serialize with the stream alone, so no save and no reference resolving is
    // involved.
    Record first;
    auto in = CitizenStream(data, size);
    if (!first.Serialize(*in))
        return;
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(first.Serialize(*out));
    const std::vector<u8> written(out->GetBuffer(), out->GetBuffer() + out->GetSize());
    Record again;
    auto back = CitizenStream(written.data(), written.size());
    TF_FUZZ_CHECK(again.Serialize(*back));
    auto rewritten = std::make_shared<oxStreamBin>();
    rewritten->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(again.Serialize(*rewritten));
    TF_FUZZ_CHECK(std::vector<u8>(rewritten->GetBuffer(), rewritten->GetBuffer() + rewritten->GetSize()) == written);
}

// Compares the reread statistics with operator== rather than by bytes, then puts them into the
// shared manager to try the additions on tables whose sizes came from the input.
void StatisticsChunk(CitizenFuzzWorld& world, const u8* data, size_t size)
{
    sczMigrationStats first;
    auto in = CitizenStream(data, size);
    if (!first.Serialize(*in))
        return;
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(first.Serialize(*out));
    sczMigrationStats again;
    auto back = CitizenStream(out->GetBuffer(), out->GetSize());
    TF_FUZZ_CHECK(again.Serialize(*back));
    TF_FUZZ_CHECK(again == first);
    // A table of the saved size takes every addition without leaving it.
    world.manager.GetMigrationStatsSinceStart() = first;
    for (u32 r = 0; r <= 5; ++r)
    {
        world.manager.AddImmigrantValue(r, 1);
        world.manager.AddImmigrantTentativeValue(r, 1);
        world.manager.AddEmigrantValue(r, 1);
        world.manager.AddImmigrantTentativeFailed(r);
        world.manager.AddZACConstructionStart(r);
        world.manager.AddImmigrantWaitForConstructionFinish(r);
        world.manager.GetNbImmigrantTentativesFailedLastTurn(r);
    }
    // An addition may change values but not sizes: a table read with three entries must still have
    // three after id 5.
    for (u32 t = 0; t < sczMigrationStats::E_TABLE_COUNT; ++t)
        TF_FUZZ_CHECK(world.manager.GetMigrationStatsSinceStart().GetTable(t)->size() == first.GetTable(t)->size());
    world.manager.EndTurnStatistics();
    world.manager.Reset(0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CitizenFuzzWorld& world = CitizenWorld();
    if (size == 0)
        return 0;
    // The remainder maps every byte to a reader, so 9 picks the manager chunk again and 17 the
    // satisfaction table.
    const u8 kind = data[0] % 9;
    ++data;
    --size;
    switch (kind)
    {
    case 0:
        ManagerChunk(world, data, size);
        break;
    case 1:
        CitizenRoundTrip<sczCoCitizen>(data, size);
        break;
    case 2:
        CitizenRoundTrip<sczCoCitizenHome>(data, size);
        break;
    case 3:
        CitizenRoundTrip<sczCoJobProvider>(data, size);
        break;
    case 4:
        ParamsFile(data, size);
        break;
    case 5:
        StatisticsChunk(world, data, size);
        break;
    case 6:
        CitizenRoundTrip<sczCoSatisfaction>(data, size);
        break;
    case 7:
        RecordRoundTrip<sczSatisfactionRichness>(data, size);
        break;
    default:
        RecordRoundTrip<sczSatisfactionTable>(data, size);
        break;
    }
    return 0;
}
