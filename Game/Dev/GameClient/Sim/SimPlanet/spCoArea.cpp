#include "spCoArea.h"

#include "ceEntityPrototype.h"
#include "spAreaManager.h"
#include "spPsArea.h"

spCoArea::spCoArea() { BindPool("SPCOAREA"); }

spCoArea::~spCoArea() = default;

bool spCoArea::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    spPsArea* section =
        prototype ? static_cast<spPsArea*>(prototype->GetSection(spPsArea::E_SECTION_TYPE, false)) : nullptr;
    spAreaManager* manager = spAreaManager::s_FindInstance();
    if (section && manager)
        m_pArea = manager->AddArea(section->GetAreaClass());
    return true;
}

bool spCoArea::OnDestroy()
{
    if (m_pArea)
        if (spAreaManager* manager = spAreaManager::s_FindInstance())
            manager->DestroyArea(m_pArea);
    m_pArea = nullptr;
    return true;
}
