// The tourism staff readers. The first byte picks one: 0 a job provider section's
// chunk, 1 a job type record, 2 a job count record, 3 a job provider's chunk (two
// workers registered first, read from the input as a save does, then the relink
// pass), 4 a design file whose root's first child is read as a GEMTOURISMJOBPROVIDER
// section, 5 a worker section's chunk, 6 a worker's chunk, 7 a design file whose
// root's first child is read as a GEMTOURISMWORKER section, 8 a barrack section's
// chunk, 9 a barrack type record, 10 a design file read as a WORKERBARRACK section,
// 11 a barrack's worker-type record, 12 a barrack's chunk read by a barrack linked to
// a tourism set (its statistics must follow the records read).
// The records that read are written again, and what they write reads back to the
// same bytes.
#include "cbSave.h"
#include "ceComponent.h"
#include "cePrototypeSection.h"
#include "oxXML.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoGemTourismWorker.h"
#include "stoCoWorkerBarrack.h"
#include "stoPsGemTourismJobProvider.h"
#include "stoPsWorkerBarrack.h"
#include "stoTouristSet.h"
#include "tfFuzzSupport.h"

namespace
{
std::vector<u8> ProviderBytes(stoCoGemTourismJobProvider& provider, ceComponent (&workers)[2])
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(21, 0);
    save.SetStream(out);
    for (ceComponent& worker : workers)
        save.RegisterObject(&worker);
    TF_FUZZ_CHECK(provider.Serialize(*out, &save));
    return std::vector<u8>(out->GetBuffer(), out->GetBuffer() + out->GetSize());
}

bool ReadProvider(const u8* data, size_t size, stoCoGemTourismJobProvider& provider, ceComponent (&workers)[2])
{
    auto in = tfFuzzReadStream(data, size);
    cbSave load(21, 0);
    load.SetStream(in);
    for (ceComponent& worker : workers)
        load.RegisterObject(&worker, 0, stoCoGemTourismJobProvider::E_COMPONENT_TYPE + 1);
    const bool read = provider.Serialize(*in, &load);
    load.ResolvePointers(true);
    provider.PostLoad(&load);
    return read;
}

void CheckProvider(const stoCoGemTourismJobProvider& provider, const ceComponent (&workers)[2])
{
    for (const stoGemTourismJob& job : provider.m_vJobs)
    {
        TF_FUZZ_CHECK(job.m_vpWorkers.size() <= job.m_uCurrentJobs);
        for (const ceComponent* worker : job.m_vpWorkers)
            TF_FUZZ_CHECK(worker == &workers[0] || worker == &workers[1]);
    }
}

void ProviderChunk(const u8* data, size_t size)
{
    ceComponent workers[2];
    stoCoGemTourismJobProvider provider;
    if (!ReadProvider(data, size, provider, workers))
        return;
    TF_FUZZ_CHECK((u64)provider.m_vJobs.size() * 6 <= size);
    CheckProvider(provider, workers);
    const std::vector<u8> first = ProviderBytes(provider, workers);
    stoCoGemTourismJobProvider again;
    TF_FUZZ_CHECK(ReadProvider(first.data(), first.size(), again, workers));
    CheckProvider(again, workers);
    TF_FUZZ_CHECK(ProviderBytes(again, workers) == first);
    // The totals read back from the records without wrapping.
    u32 current = 0;
    for (const stoGemTourismJob& job : again.m_vJobs)
        current += job.m_uCurrentJobs;
    TF_FUZZ_CHECK(again.GetNbCurrentWorkers() == current);
    // Every listed worker leaves, then the unlisted jobs go at once.
    for (stoGemTourismJob& job : provider.m_vJobs)
    {
        while (!provider.FindJobType(job.m_uTypeId)->m_vpWorkers.empty())
            TF_FUZZ_CHECK(provider.RemoveWorker(job.m_uTypeId) != nullptr);
        provider.DropUnlistedJobs(job.m_uTypeId);
        TF_FUZZ_CHECK(provider.FindJobType(job.m_uTypeId)->m_uCurrentJobs == 0);
    }
}

void ProviderDesign(const u8* data, size_t size)
{
    const std::string text((const char*)data, size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return;
    document.SetFileName("fuzz.class");
    oxXMLElement* root = cePrototypeSectionPool::s_RootOf(&document);
    oxXMLElement* element = root ? root->GetFirstChild() : nullptr;
    stoPsGemTourismJobProvider section;
    section.Create(&document, element);
    u32 type = 0;
    for (const stoGemTourismJobType& job : section.GetJobs())
    {
        TF_FUZZ_CHECK(job.m_uTypeId == ++type);
        TF_FUZZ_CHECK(job.m_uAuto <= job.m_uMaxJobs);
    }
    tfFuzzRewritesTheSame(section);
}

void WorkerDesign(const u8* data, size_t size)
{
    const std::string text((const char*)data, size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return;
    oxXMLElement* root = cePrototypeSectionPool::s_RootOf(&document);
    stoPsGemTourismWorker section;
    if (!section.Create(&document, root ? root->GetFirstChild() : nullptr))
        TF_FUZZ_CHECK(section.m_uTypeId == 0);
    tfFuzzRewritesTheSame(section);
}

void BarrackDesign(const u8* data, size_t size)
{
    const std::string text((const char*)data, size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return;
    oxXMLElement* root = cePrototypeSectionPool::s_RootOf(&document);
    stoPsWorkerBarrack section;
    section.Create(&document, root ? root->GetFirstChild() : nullptr);
    u32 type = 0;
    for (const stoBarrackTypeProto& record : section.GetTypes())
        TF_FUZZ_CHECK(record.m_uTypeId == ++type);
    tfFuzzRewritesTheSame(section);
}

std::vector<u8> BarrackBytes(stoCoWorkerBarrack& barrack)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(barrack.Serialize(out, nullptr));
    return std::vector<u8>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}

// The set counts each linked record of types 1 to 4 once.
void CheckBarrackStatistics(const stoCoWorkerBarrack& barrack, const stoTouristSet& set)
{
    TF_FUZZ_CHECK(barrack.GetWorkerTypes().size() == stoCoWorkerBarrack::E_WORKER_TYPES);
    u32 current = 0;
    u32 places = 0;
    for (const stoBarrackWorkerType& record : barrack.GetWorkerTypes())
    {
        TF_FUZZ_CHECK(record.m_uCurrentWorkers <= record.m_uMaxWorkers);
        if (record.m_uTypeId >= 1 && record.m_uTypeId <= stoCoWorkerBarrack::E_WORKER_TYPES)
        {
            current += record.m_uCurrentWorkers;
            places += record.m_uMaxWorkers;
        }
    }
    TF_FUZZ_CHECK(set.GetWorkerInfos()[4].m_uCurrentWorkers == current);
    TF_FUZZ_CHECK(set.GetWorkerInfos()[4].m_uMaxWorkers == places);
}

void BarrackChunk(oxStreamBin& in)
{
    stoTouristSet set;
    set.Ignite(0);
    {
        stoCoWorkerBarrack barrack;
        barrack.SetWorkerTypes({stoBarrackTypeProto(1, 3), stoBarrackTypeProto(2, 2)});
        barrack.SetTouristSet(&set);
        const bool read = barrack.Serialize(in, nullptr);
        CheckBarrackStatistics(barrack, set);
        if (read)
        {
            const std::vector<u8> first = BarrackBytes(barrack);
            stoCoWorkerBarrack again;
            TF_FUZZ_CHECK(again.Serialize(*tfFuzzReadStream(first.data(), first.size()), nullptr));
            TF_FUZZ_CHECK(BarrackBytes(again) == first);
        }
        // Hiring and firing keep the statistics on the records.
        barrack.SetElecCoverage(100.0f);
        barrack.SetWasteCoverage(100.0f);
        for (u32 type = 0; type <= 5; ++type)
        {
            barrack.HireWorkers(type, 1);
            barrack.FireWorkers(type, 2);
        }
        CheckBarrackStatistics(barrack, set);
    }
    // The destroyed barrack took every count back.
    TF_FUZZ_CHECK(set.GetWorkerInfos()[4].m_uCurrentWorkers == 0 && set.GetWorkerInfos()[4].m_uMaxWorkers == 0);
}

// The worker component's chunk, written again and read back the same.
void WorkerChunk(oxStreamBin& in)
{
    stoCoGemTourismWorker worker;
    if (!worker.Serialize(in, nullptr))
        return;
    oxStreamBin first;
    first.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(worker.Serialize(first, nullptr));
    stoCoGemTourismWorker again;
    TF_FUZZ_CHECK(again.Serialize(*tfFuzzReadStream(first.GetBuffer(), first.GetSize()), nullptr));
    TF_FUZZ_CHECK(again.GetTypeId() == worker.GetTypeId());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    cbSave::s_uCurrentVersion = 21;
    if (size == 0)
        return 0;
    auto in = tfFuzzReadStream(data + 1, size - 1);
    switch (data[0] % 13)
    {
    case 0:
        tfFuzzSectionRoundTrip<stoPsGemTourismJobProvider>(*in);
        break;
    case 1:
        tfFuzzSectionRoundTrip<stoGemTourismJobType>(*in);
        break;
    case 2:
        tfFuzzSectionRoundTrip<stoGemTourismJob>(*in);
        break;
    case 3:
        ProviderChunk(data + 1, size - 1);
        break;
    case 4:
        ProviderDesign(data + 1, size - 1);
        break;
    case 5:
        tfFuzzSectionRoundTrip<stoPsGemTourismWorker>(*in);
        break;
    case 6:
        WorkerChunk(*in);
        break;
    case 7:
        WorkerDesign(data + 1, size - 1);
        break;
    case 8:
        tfFuzzSectionRoundTrip<stoPsWorkerBarrack>(*in);
        break;
    case 9:
        tfFuzzSectionRoundTrip<stoBarrackTypeProto>(*in);
        break;
    case 10:
        BarrackDesign(data + 1, size - 1);
        break;
    case 11:
        tfFuzzSectionRoundTrip<stoBarrackWorkerType>(*in);
        break;
    default:
        BarrackChunk(*in);
        break;
    }
    return 0;
}
