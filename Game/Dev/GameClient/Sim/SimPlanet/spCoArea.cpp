/*
 * Ties the lifetime of an area object to that of its component. OnCreate reads the class from the
 * prototype's section and has the area manager make the area, OnDestroy hands it back to the
 * manager, and Serialize wraps the area's chunk in one of its own. The component only borrows the
 * pointer; the manager remains the owner.
 */
#include "spCoArea.h"

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "spAreaManager.h"
#include "spPsArea.h"

namespace
{
spAreaManager* FindAreaManager()
{
    spAreaManager* manager = spAreaManager::s_FindInstance();
    OX_ASSERT_TEXT(manager != nullptr, "SIMPLANET", "spAreaManager::s_GetInstance() != NULL",
                   "[spCoArea] spAreaManager is NULL");
    return manager;
}
} // namespace

spCoArea::spCoArea() { BindPool("SPCOAREA"); }

spCoArea::~spCoArea() = default;

bool spCoArea::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    spPsArea* section =
        prototype ? static_cast<spPsArea*>(prototype->GetSection(spPsArea::E_SECTION_TYPE, false)) : nullptr;
    spAreaManager* manager = FindAreaManager();
    if (section && manager)
        m_pArea = manager->AddArea(section->GetAreaClass());
    return true;
}

bool spCoArea::OnDestroy()
{
    // The manager is looked up only if there is an area, so a component without one causes no
    // report when the manager is missing.
    if (m_pArea)
        if (spAreaManager* manager = FindAreaManager())
            manager->DestroyArea(m_pArea);
    m_pArea = nullptr;
    return true;
}

bool spCoArea::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // With the current version 0, a chunk marked 1 is logged, passed over and refused before the
    // area is touched.
    if (stream.IsLoading() && tag.GetVersion() > E_CHUNK_VERSION)
    {
        OX_ERROR("SIMPLANET", "spCoArea::Serialize : version %u is newer than %u", (u32)tag.GetVersion(),
                 (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    if (!m_pArea)
    {
        // An area saved for a component that has none now (its prototype lost the section).
        if (stream.IsLoading() && !tag.IsAtEnd())
            tag.Skip();
        return true;
    }
    return m_pArea->Serialize(stream, save);
}
