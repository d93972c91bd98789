#pragma once
// A gem tourism employer as the data layers read it: whether its staffing changes the
// radius of its influence, and the filled share of its jobs.
#include "ceComponent.h"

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

    bool m_bIsLayerModifier = false;
    f32 m_fFilledJobShare = -1.0f;
};
