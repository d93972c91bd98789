/*
 * Feeds the project placement tool with the texts of the open-placement command and adds the word
 * "cancel". Each override deals with "cancel" itself and leaves the other texts to the base class,
 * except Execute, which passes the text to the tool and does not touch the cursor.
 */
#include "vcmCommandProjectOpenPlacement.h"

#include "oxFileUtils.h"
#include "vcmCommandText.h"
#include "vplPSPlacement.h"
#include "vplPlacementManager.h"
#include "vplPlacementProject.h"

namespace
{
constexpr const char* kCancel = "cancel";
}

vcmCommandProjectOpenPlacement::vcmCommandProjectOpenPlacement(ccmCommandDesc* desc) : vcmCommandOpenPlacement(desc) {}

vcmCommandProjectOpenPlacement::~vcmCommandProjectOpenPlacement() = default;

ccmCommand* vcmCommandProjectOpenPlacement::Clone() { return OX_NEW(E_POOL) vcmCommandProjectOpenPlacement(m_pDesc); }

bool vcmCommandProjectOpenPlacement::Init(const oxString* first, const oxString* second)
{
    if (!first)
        return false;
    oxString text = *first;
    oxFileFunc::NormalizePath(text);
    // Has to come before the base Init, which would take "cancel" for a class and store
    // "data/design/cancel". Options from an earlier Init are cleared.
    if (text == kCancel)
    {
        m_strPlacementClass = text;
        m_strPlacementOptions = oxString();
        return true;
    }
    return vcmCommandOpenPlacement::Init(&text, second);
}

bool vcmCommandProjectOpenPlacement::CanReplay(oxString& reason)
{
    // The base test would look for a design class of this name and refuse the record.
    if (vcmEqualsNoCase(m_strPlacementClass.c_str(), kCancel))
        return true;
    return vcmCommandOpenPlacement::CanReplay(reason);
}

bool vcmCommandProjectOpenPlacement::Execute()
{
    vplPlacementManager* manager = vplPlacementManager::s_FindInstance();
    // The command acts only while the project tool is the current one; with another tool active,
    // nothing reaches the project.
    if (!manager || manager->GetCurrentPlacementType() != vplEPlacementType_PROJECT)
        return false;
    auto* project = dynamic_cast<vplPlacementProject*>(manager->GetPlacement(vplEPlacementType_PROJECT));
    if (!project)
        return false;
    // The tool compares lower-case texts; a class read from a command file is made so here too.
    oxString text = m_strPlacementClass;
    // Works on a copy, so the stored class keeps its recorded spelling.
    oxFileFunc::NormalizePath(text);
    project->HandleCommandText(&manager->GetState(), text.c_str(), m_strPlacementOptions.c_str());
    return true;
}
