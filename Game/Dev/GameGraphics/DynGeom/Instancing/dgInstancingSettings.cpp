#include "dgInstancingSettings.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxFileUtils.h"

const char* const dgInstancingSettings::s_DefaultPath = "Data/Config/RenderSettings/InstancingSettings.xml";

MP_IMPLEMENT_PROPERTY_SET(dgInstancingSettings)

void dgInstancingSettings::s_FillPropertySet(mpPropertySet<dgInstancingSettings>& set)
{
    set.AddVariable("Instancing/Mode", &dgInstancingSettings::m_sMode, 0, "NONE, HARDWARE, SHADER or AUTO");
    set.AddVariable("Instancing/ShaderInstancing/MaxInstanceCount", &dgInstancingSettings::m_uMaxInstanceCount, 0,
                    "instances drawn by one shader-instanced call");
    set.AddVariable("Instancing/ShaderInstancing/MaxVertexCount", &dgInstancingSettings::m_uMaxVertexCount, 0,
                    "largest mesh drawn through shader instancing");
}

mpIterator& dgInstancingSettings::GetProperties(mpIterator& out)
{
    if (mpPropertySet<dgInstancingSettings>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

bool dgInstancingSettings::Load(const char* path)
{
    if (!path || !path[0] || !oxFileFunc::FileExist(oxString(path)))
        return false;
    mpIterator it;
    GetProperties(it);
    return it.SerializeXMLFile(path, 0);
}

dgEInstancingPolicy dgInstancingSettings::GetMode() const
{
    dgEInstancingPolicy mode = dgEInstancingPolicy_NONE;
    u32 pos = 0;
    if (m_sMode.IsEmpty() || !oxEnumText<dgEInstancingPolicy>::s_GetInstance()->FromText(m_sMode, mode, pos))
        return dgEInstancingPolicy_NONE;
    return mode;
}
