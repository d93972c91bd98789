#pragma once
// A gem tourism employer as the data layers read it: whether its staffing changes the
// radius of its influence, the filled share of its jobs and its jobs per richness id;
// and its jobs per tourism worker type with the workers in them.
#include <utility>

#include "ceComponent.h"
#include "oxVector.h"

// The jobs of one tourism worker type at a job provider, and the workers in them.
struct stoGemTourismJob
{
    u32 GetCurrentWorkers() const { return (u32)m_vpWorkers.size(); }

    u32 m_uTypeId = 0;
    u32 m_uMaxWorkers = 0;
    oxVector<ceComponent*> m_vpWorkers;
};

class stoCoGemTourismJobProvider : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 64, // STOCOGEMTOURISMJOBPROVIDER
    };

    stoCoGemTourismJobProvider();
    ~stoCoGemTourismJobProvider() override;

    bool IsLayerModifier() const { return m_bIsLayerModifier; }
    // -1 when the share is unknown.
    f32 GetFilledJobShare() const { return m_fFilledJobShare; }

    // The number of jobs for that richness id, or null when it offers none of that richness.
    const u32* GetJobEntry(u32 richnessId) const
    {
        for (const std::pair<u32, u32>& entry : m_vJobsByRichness)
            if (entry.first == richnessId)
                return &entry.second;
        return nullptr;
    }

    // The job of that worker type, or null.
    stoGemTourismJob* FindJobType(u32 typeId)
    {
        for (stoGemTourismJob& job : m_vJobs)
            if (job.m_uTypeId == typeId)
                return &job;
        return nullptr;
    }
    // The worker joins the job of its type (none: nothing).
    void AddWorker(u32 typeId, ceComponent* worker)
    {
        if (stoGemTourismJob* job = FindJobType(typeId))
            job->m_vpWorkers.push_back(worker);
    }
    // The last worker of that type leaves its job; null when there is none.
    ceComponent* RemoveWorker(u32 typeId)
    {
        stoGemTourismJob* job = FindJobType(typeId);
        if (!job || job->m_vpWorkers.empty())
            return nullptr;
        ceComponent* worker = job->m_vpWorkers.back();
        job->m_vpWorkers.pop_back();
        return worker;
    }

    // Workers and jobs over every worker type.
    u32 GetNbCurrentWorkers() const
    {
        u32 count = 0;
        for (const stoGemTourismJob& job : m_vJobs)
            count += job.GetCurrentWorkers();
        return count;
    }
    u32 GetNbMaxWorkers() const
    {
        u32 count = 0;
        for (const stoGemTourismJob& job : m_vJobs)
            count += job.m_uMaxWorkers;
        return count;
    }

    bool m_bIsLayerModifier = false;
    oxVector<stoGemTourismJob> m_vJobs;
    // (richness id, number of jobs) entries.
    oxVector<std::pair<u32, u32>> m_vJobsByRichness;
    f32 m_fFilledJobShare = -1.0f;
};
