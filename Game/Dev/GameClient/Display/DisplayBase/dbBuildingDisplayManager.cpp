/*
 * Declares the setting that names the underground tag and, at Ignite, looks that name up in the
 * tag manager and keeps the tag.
 */
#include "dbBuildingDisplayManager.h"

#include "cbGlobalSettings.h"
#include "ctTagManager.h"
#include "oxString.h"

namespace
{
// Ignite reads the entry at index 0, so a new setting belongs after it.
constexpr cbSettingDecl kBuildingDisplaySettings[] = {
    cbSettingDecl::String("Render/Buildings/UndergroundTag", ""),
};
} // namespace

cbSettingTable dbBuildingDisplayManager::s_GetSettings() { return cbMakeSettingTable(kBuildingDisplaySettings); }

dbBuildingDisplayManager::dbBuildingDisplayManager() { m_sName = "dbBuildingDisplayManager"; }

dbBuildingDisplayManager::~dbBuildingDisplayManager() = default;

bool dbBuildingDisplayManager::Ignite(const cmIgniteContext& context)
{
    // The base's answer is returned whatever happens to the tag; a missing tag leaves a null
    // pointer and does not fail Ignite.
    const bool result = ceComponentManager::Ignite(context);
    oxString name;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(kBuildingDisplaySettings[0], name);
    const ctTagManager* tags = ctTagManager::s_GetInstance();
    m_pUndergroundTag = (tags && !name.IsEmpty()) ? tags->GetTag(name.c_str()) : nullptr;
    return result;
}

void dbBuildingDisplayManager::Update(const cglTimeDesc&) {}
