#include "vinPlanetIconCameraData.h"

#include "cbPools.h"
#include "ggManager.h"
#include "ggShaderSettings.h"
#include "mpPropertySet.h"
#include "oxMem.h"

oxRefPtr<oxRefCounted> vinPlanetIconCameraData::s_Create()
{
    return oxRefPtr<oxRefCounted>(OX_NEW(E_POOL_VIEW) vinPlanetIconCameraData());
}

void vinPlanetIconCameraData::RegisterProperties(mpBasePropertySet* set, const oxString& cameraName)
{
    auto* tree = dynamic_cast<mpPropertyTree*>(set);
    if (!tree)
        return;
    oxString path(cameraName);
    path += s_szScale;
    tree->AddObjectVariable(this, path.c_str(), &vinPlanetIconCameraData::GetScale, &vinPlanetIconCameraData::SetScale,
                            0u, "");
}

void vinPlanetIconCameraData::Apply(bool active)
{
    if (!active)
        return;
    if (const ggManager* graphics = ggManager::s_GetInstanceIfAny())
        if (graphics->GetShaderSettings())
            graphics->GetShaderSettings()->m_fPlanetIconScale = m_fScale;
}
