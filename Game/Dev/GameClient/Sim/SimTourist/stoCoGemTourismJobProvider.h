#pragma once
// A gem tourism employer: its jobs per tourism worker type with the workers in
// them, the automatic hiring of a new building, the extra jobs a domain's dynamic
// parameters give, and the staffing ratio a civic-service building scales its
// layer effect with.
#include <utility>

#include "ceComponent.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class oxStreamIO;
class stoPsDynamicActivityParameters;
class stoPsGemTourismJobProvider;

// The jobs of one tourism worker type at a job provider, and the workers in them.
// CurrentJobs can exceed the workers listed after an old save, which listed none.
struct stoGemTourismJob
{
    static constexpr u16 E_CHUNK_VERSION = 1;

    // "TypeID", "MaxJobs", "CurrentJobs" (read-only).
    mpIterator& GetProperties(mpIterator& out);
    mpProperty* GetProperty(const char* name);
    static mpPropertySet<stoGemTourismJob>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoGemTourismJob>& set);
    static mpPropertySet<stoGemTourismJob>* ms_pPropertySet;

    u32 GetCurrentWorkers() const { return m_uCurrentJobs; }
    bool TryAddCurrent()
    {
        if (m_uCurrentJobs >= m_uMaxWorkers)
            return false;
        ++m_uCurrentJobs;
        return true;
    }
    bool TryRemoveCurrent()
    {
        if (m_uCurrentJobs == 0)
            return false;
        --m_uCurrentJobs;
        return true;
    }
    // Chunk of version 1: TypeID, MaxJobs, CurrentJobs. False, with an Error, for a
    // chunk that is damaged, cut off or newer.
    bool Serialize(oxStreamIO& stream);

    u32 m_uTypeId = 0;
    // MaxJobs of the type.
    u32 m_uMaxWorkers = 0;
    oxVector<ceComponent*> m_vpWorkers;
    u32 m_uCurrentJobs = 0;
};

class stoCoGemTourismJobProvider : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 64, // STOCOGEMTOURISMJOBPROVIDER
        E_WORKER_TYPES = 4,
    };
    static constexpr u16 E_CHUNK_VERSION = 5;

    stoCoGemTourismJobProvider();
    ~stoCoGemTourismJobProvider() override;

    // "GemTourismJobProvider/Type1" to "…/Type4" (the job records), the totals, the
    // layer flag and the section's "GemTourismJobProviderProto/Type%d" paths, all read-only.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<stoCoGemTourismJobProvider>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoCoGemTourismJobProvider>& set);
    static mpPropertySet<stoCoGemTourismJobProvider>* ms_pPropertySet;

    // Copies the section's job types with no worker.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Empties the jobs and the workers; the counters keep their values.
    bool OnDestroy() override;
    // The relink pass after a load: the saved workers rejoin their jobs, then Refresh.
    void PostLoad(cbSave* save) override;
    // 3 (built): automatic hiring and the civic-service tag; 17 (a barrack works):
    // automatic hiring; 13: the "GemJobProvider" Lua table.
    void OnMessage(s32 code, const cmeMessage& message) override;
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    const stoPsGemTourismJobProvider* GetPrototype() const { return m_pProto; }
    bool IsLayerModifier() const { return m_bIsLayerModifier; }
    // The layer copy of the staffing ratio; -1 when it is unknown.
    f32 GetFilledJobShare() const { return m_fFilledJobShare; }
    f32 GetStaffingRatio() const { return m_fStaffingRatio; }
    // Civic service only: the ratio recomputed and written to out (unless unknown).
    void GetLayerStaffingRatio(f32& out);

    // The first job of that worker type, or null.
    stoGemTourismJob* FindJobType(u32 typeId)
    {
        for (stoGemTourismJob& job : m_vJobs)
            if (job.m_uTypeId == typeId)
                return &job;
        return nullptr;
    }
    const stoGemTourismJob* FindJobType(u32 typeId) const
    {
        return const_cast<stoCoGemTourismJobProvider*>(this)->FindJobType(typeId);
    }
    u32 GetCurrentJobs(u32 typeId) const
    {
        const stoGemTourismJob* job = FindJobType(typeId);
        return job ? job->m_uCurrentJobs : 0;
    }
    u32 GetMaxJobs(u32 typeId) const
    {
        const stoGemTourismJob* job = FindJobType(typeId);
        return job ? job->m_uMaxWorkers : 0;
    }

    // The worker takes a free job of its type: the entity's activity and hotel are
    // updated and message 16 sent. False for a null worker, an unknown or full type.
    bool AddWorker(u32 typeId, ceComponent* worker);
    // One job of that type less; the first worker of the type leaves it (null when
    // none is listed, or when the type is unknown or empty, then nothing changes).
    ceComponent* RemoveWorker(u32 typeId);
    // A worker that left the world by other means is no longer listed; with freeJob
    // its job goes too. Answers its type, 0 when no job here listed it.
    u32 ForgetWorker(const ceComponent* worker, bool freeJob);
    // The jobs of that type counted without a listed worker (after an old or damaged
    // save) are let go at once; answers how many.
    u32 DropUnlistedJobs(u32 typeId);
    // Every worker goes back through the tourism set; both counters become 0.
    void ReleaseAllWorkers();
    // Each type not staffed yet hires up to its Auto workers through the tourism set.
    void StaffAutomatically();
    void SetDynamicParameters(const stoPsDynamicActivityParameters* parameters) { m_pDynamicParams = parameters; }
    const stoPsDynamicActivityParameters* GetDynamicParameters() const { return m_pDynamicParams; }
    // The jobs of each type grow with the capacity above the base; workers above a
    // lowered maximum are laid off.
    void ApplyDynamicParameters(u32 baseCapacity, u32 newCapacity);
    void CheckLayerModifier();
    void UpdateStaffingRatio();
    void UpdateLayerStaffingRatio();
    void Refresh();
    bool HasWorkersBeenRemoved() const { return m_bWorkersRemoved; }
    bool HasChanged() const { return m_bChanged; }
    bool IsAutoStaffed(u32 typeId) const
    {
        return typeId >= 1 && typeId <= E_WORKER_TYPES && m_abAutoStaffed[typeId - 1];
    }
    // Trims the jobs to the section's types and checks both counters against the
    // records (the stored counters stay).
    void UpdateJobsCounters();

    // Workers and jobs over every worker type, stored as the total; a failed check is
    // reported and repairs both totals from the records.
    u32 GetNbCurrentWorkers() const;
    u32 GetNbMaxWorkers() const;
    u32 GetStoredCurrentJobs() const { return m_uCurrentJobs; }
    u32 GetStoredMaxJobs() const { return m_uMaxJobs; }
    // The workers a loaded chunk names, until PostLoad hands them to their jobs.
    const oxVector<ceComponent*>& GetLoadedWorkers() const { return m_vpLoadedWorkers; }

    bool m_bIsLayerModifier = false;
    oxVector<stoGemTourismJob> m_vJobs;
    // The staffing ratio the data layers read.
    f32 m_fFilledJobShare = -1.0f;

private:
    void UpdateOwners();
    f32 ComputeStaffingRatio() const;
    void SumJobs(u32& current, u32& maximum) const;
    // Asserts when a stored total disagrees with the records; the totals stay.
    void CheckCounters(const char* operation) const;
    void HandOutLoadedWorkers();

    mutable u32 m_uCurrentJobs = 0;
    mutable u32 m_uMaxJobs = 0;
    bool m_bWorkersRemoved = false;
    f32 m_fStaffingRatio = -1.0f;
    bool m_bChanged = false;
    bool m_bReleasing = false;
    bool m_bApplying = false;
    bool m_bReportedZeroDivisor = false;
    bool m_abAutoStaffed[E_WORKER_TYPES] = {false, false, false, false};
    oxVector<ceComponent*> m_vpLoadedWorkers;
    const stoPsDynamicActivityParameters* m_pDynamicParams = nullptr;
    const stoPsGemTourismJobProvider* m_pProto = nullptr;
};
