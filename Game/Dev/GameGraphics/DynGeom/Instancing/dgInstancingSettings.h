#pragma once
// The instancing settings file: the mode by value name and the two limits of shader
// instancing. Keys absent from the file keep their defaults (mode NONE, 16 instances, 1500
// vertices).
#include "dgInstancingPolicy.h"
#include "mpPropertySet.h"
#include "oxString.h"

class dgInstancingSettings
{
    MP_DECLARE_PROPERTY_SET(dgInstancingSettings)
public:
    static const char* const s_DefaultPath; // "Data/Config/RenderSettings/InstancingSettings.xml"

    dgInstancingSettings() = default;
    virtual ~dgInstancingSettings() = default;
    virtual mpIterator& GetProperties(mpIterator& out);

    // Reads the file into the settings; false (settings unchanged) when it cannot be read.
    bool Load(const char* path);
    // The mode's value name read as a policy; NONE when absent or unknown.
    dgEInstancingPolicy GetMode() const;
    u32 GetMaxInstanceCount() const { return m_uMaxInstanceCount; }
    u32 GetMaxVertexCount() const { return m_uMaxVertexCount; }

private:
    oxString m_sMode;
    u32 m_uMaxInstanceCount = 16;
    u32 m_uMaxVertexCount = 1500;
};
