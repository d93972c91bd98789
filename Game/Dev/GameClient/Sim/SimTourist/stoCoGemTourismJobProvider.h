#pragma once
// A gem tourism employer as the data layers read it: whether its staffing changes the
// radius of its influence, the filled share of its jobs and its jobs per richness id.
#include <utility>

#include "ceComponent.h"
#include "oxVector.h"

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

    bool m_bIsLayerModifier = false;
    // (richness id, number of jobs) entries.
    oxVector<std::pair<u32, u32>> m_vJobsByRichness;
    f32 m_fFilledJobShare = -1.0f;
};
