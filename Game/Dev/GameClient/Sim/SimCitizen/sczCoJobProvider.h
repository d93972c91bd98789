#pragma once
// The employer part of a building: its workers, counted per culture, a worker
// capacity per richness that the building rules adjust, and whether its jobs are
// open. While it is registered, its jobs are counted in the city's job statistics
// (one record per richness id), which it keeps in step with every hire and departure.
#include "ceComponent.h"
#include "oxVector.h"
#include "scuCultureValueTable.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class scCoBudgetAgent;
class scHistoJobStats;
struct scRichnessJobStats;
class sczCoCitizen;
class sczPsJobProvider;

class sczCoJobProvider : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 5, // SCZCOJOBPROVIDER
        E_CHUNK_VERSION = 0,
    };

    sczCoJobProvider();
    ~sczCoJobProvider() override;

    // "JobProvider/..." read-only figures.
    static mpPropertySet<sczCoJobProvider>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<sczCoJobProvider>& set);
    static mpPropertySet<sczCoJobProvider>* ms_pPropertySet;
    mpIterator& GetIterator(mpIterator& out);
    mpProperty* GetProperty(const char* path);

    void PostLoad(cbSave* save) override;
    // The activity query (18): bit 1 while it can hire and is not bankrupt.
    void OnMessage(s32 code, const cmeMessage& message) override;
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // Version 0: the worker references. The count is checked against the chunk's bytes.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // Reported when missing.
    sczPsJobProvider* GetPrototype() const;
    // Without a report.
    sczPsJobProvider* FindPrototype() const { return m_pPrototype; }
    const oxVector<sczCoCitizen*>& GetWorkers() const { return m_vpWorkers; }
    // For the load check: workers that name no live citizen become null, then go.
    oxVector<sczCoCitizen*>& GetWorkerSlots() { return m_vpWorkers; }
    u32 GetWorkerCount() const { return (u32)m_vpWorkers.size(); }
    u32 GetMaxWorkerCount() const;
    const scuCultureValueTableU32& GetWorkerCountPerCulture() const { return m_oWorkerCountPerCulture; }
    const scuCultureValueTableU32& GetWorkerCapacityPerRichness() const { return m_oWorkerCapacityPerRichness; }
    u32 GetWorkerCountByRichness(u32 richness) const;
    bool HasFreeJobForRichness(u32 richness) const;
    bool HasFreeJobForCulture(u32 culture) const;
    bool HasFreeJob() const;
    u32 GetFreeJobCountForCulture(u32 culture) const;

    // False, nothing changed, when the provider is full or closed (reported).
    bool AddWorker(sczCoCitizen* citizen);
    // Without notify the budget agent and the connected lines are told later, once, by
    // NotifyAfterDepartures.
    void RemoveWorker(sczCoCitizen* citizen, bool notify = true);
    bool IsNotifyPending() const { return m_bNotifyPending; }
    void NotifyAfterDepartures();
    // Notes a worker (given by its richness id) released through sczCoCitizen::ReleaseJob:
    // the vacancy of its richness is listed at once in the statistics the caller found
    // (null: none), as RemoveWorker lists it, so the lists keep the order of the
    // departures, and the provider is marked for RemoveReleasedWorkers; true once as many
    // were released as it lists. Inline, as a whole-city run makes it once per worker.
    bool NoteReleased(u32 richness, scHistoJobStats* stats)
    {
        m_bNotifyPending = true;
        // Listed already: nothing to look up.
        const bool listed = richness >= 1 && richness <= 32 && (m_uVacancyMask & (1u << (richness - 1))) != 0;
        if (!listed && m_bRegisteredInStatistics)
            ListReleasedVacancy(richness, stats);
        return ++m_uReleased >= m_vpWorkers.size();
    }
    // The workers that no longer name this provider as their job leave the list and the
    // counts in one pass, order of the rest kept; then NotifyAfterDepartures.
    void RemoveReleasedWorkers() { RemoveReleasedWorkers(s_GetJobStats()); }
    void RemoveReleasedWorkers(scHistoJobStats* stats);
    // Whether a run of releases holds the provider in its list; true when newly set.
    bool MarkRunListed();
    void ClearRunListed() { m_bRunListed = false; }
    void RemoveAllWorkers();
    void SetWorkerCapacity(u32 richness, u32 capacity);

    void OpenJobs();
    void SetBankrupt(bool bankrupt);
    void OnConstructionStateChanged(s32 oldState, s32 newState);
    void OnJobsClose();
    // Recounts the workers per culture; the homeless and the surplus ones are moved out.
    void CheckWorkers();

    bool IsRegisteredInStatistics() const { return m_bRegisteredInStatistics; }
    bool IsJobStateOpen() const { return m_bJobStateIsOpen; }
    // The flags the rebuild of the job statistics sets.
    void SetStatisticsState(bool registered, bool open)
    {
        m_bRegisteredInStatistics = registered;
        m_bJobStateIsOpen = open;
    }

    // Which vacancy lists (by record index, below 32) hold the provider: a membership test
    // without a scan. The rebuild of the statistics clears and sets it with the lists.
    void ClearVacancyMarks() { m_uVacancyMask = 0; }
    void NoteVacancyListed(u32 index) { m_uVacancyMask |= index < 32 ? (1u << index) : 0u; }

    // The city history's job statistics, or null.
    static scHistoJobStats* s_GetJobStats();
    // What a budget agent reads of and asks of its building's job provider (null or a
    // component of another class: no job provider). Employed workers: all of them for
    // culture -1, else of that culture index; 0 without a job provider.
    static u32 s_GetWorkerCountOf(const ceComponent* component, s32 culture);
    // The provider a component is, or null: the exact class is tested before the cast, as the
    // budget agents ask it of every firm.
    static const sczCoJobProvider* s_Of(const ceComponent* component);
    // Closes every job of the provider (false) or opens them again (true).
    static void s_SetJobsOpenOf(ceComponent* component, bool open);
    // The provider still has a vacant job for some richness level.
    static bool s_HasVacantJobOf(const ceComponent* component);
    // The budget agent of the provider's entity, or null.
    scCoBudgetAgent* GetBudgetAgent() const;

private:
    void RegisterJobs();
    void UnregisterJobs();
    void NotifyWorkforce();
    void ListVacancy(scRichnessJobStats* record, u32 index);
    // The vacancy of a released worker's richness id listed, when it has a record.
    void ListReleasedVacancy(u32 richness, scHistoJobStats* stats);
    // A worker taken off the list: its culture's count and its richness record.
    void ForgetWorker(const sczCoCitizen* citizen);
    // count jobs of the richness free again in its record (while registered), listed.
    void FreeJobsInRecord(u32 richness, u32 count) { FreeJobsInRecord(richness, count, s_GetJobStats()); }
    void FreeJobsInRecord(u32 richness, u32 count, scHistoJobStats* stats);
    void UnlistVacancy(scRichnessJobStats* record, u32 index);
    bool IsBankrupt() const;
    u32 CountOfCulture(u32 culture) const;
    u32 SectionMaxByCulture(u32 culture) const;
    u32 SectionMaxByRichness(u32 richness) const;
    template <u32 R>
    u32 GetNbWorkersR() const
    {
        return GetWorkerCountByRichness(R);
    }
    template <u32 R>
    u32 GetWorkerCapacityR() const
    {
        return SectionMaxByRichness(R);
    }
    // The debug value of "JobProvider/WorkerCountPerCulture": the first culture's count.
    s32 GetWorkerCountPerCultureProperty() const;
    void IgnoreU32(u32) {}
    void IgnoreS32(s32) {}

    bool m_bRegisteredInStatistics = false;
    bool m_bJobStateIsOpen = false;
    u32 m_uVacancyMask = 0;
    bool m_bNotifyPending = false;
    bool m_bRunListed = false;
    u32 m_uReleased = 0;
    sczPsJobProvider* m_pPrototype = nullptr;
    oxVector<sczCoCitizen*> m_vpWorkers;
    scuCultureValueTableU32 m_oWorkerCountPerCulture;
    scuCultureValueTableU32 m_oWorkerCapacityPerRichness;
};
