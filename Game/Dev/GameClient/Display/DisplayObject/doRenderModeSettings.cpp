/*
 * Binds the render-mode members to property paths and loads them from a file through a temporary
 * tree. LoadFromFile registers through the virtual RegisterProperties, so the automatic settings
 * get their three extra values read by the same base function. Before the tree reads the file,
 * each value is tried on its bound variable and a refused one is cut out of the XML, so the read
 * that follows does not meet it.
 */
#include "doRenderModeSettings.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "ggPropertyFile.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"

namespace
{
oxString Path(const oxString& prefix, const char* name)
{
    oxString path(prefix);
    path += name;
    return path;
}

// The paths LoadFromFile checks, with whether their value is a distance or a height.
struct SettingRow
{
    const char* m_szPath;
    bool m_bLength;
};

const SettingRow k_Settings[] = {
    {doRenderModeSettings::k_szModePath, false},
    {doAutoRenderModeSettings::k_szEnablePath, false},
    {doAutoRenderModeSettings::k_szMeshMaxHeightPath, true},
    {doAutoRenderModeSettings::k_szMeshMaxDistancePath, true},
};

// A finite number of 0 or more, and nothing after it but white space.
bool IsLength(const char* text)
{
    char* end = nullptr;
    const f64 value = std::strtod(text, &end);
    // Nothing was converted, as for an empty text.
    if (end == text)
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    // The upper limit matters because the members are f32: 1e39 is finite as f64 but does not fit.
    // "5 m" fails on the letter left over.
    return *end == 0 && std::isfinite(value) && value >= 0.0 && value <= FLT_MAX;
}

// Each registered setting the file gives is tried on its variable; a text the variable refuses
// is reported, the old value put back, and the element removed before the file is read.
void VetSettings(mpPropertyTree& tree, oxXMLElement& root, const char* file, const oxString& prefix)
{
    for (const SettingRow& row : k_Settings)
    {
        const oxString path = Path(prefix, row.m_szPath);
        mpProperty* node = tree.FindByPath(path.c_str());
        mpBaseVariable* variable = node ? node->GetVariable(mpPropertyTree::s_GetPlaceholderInstance()) : nullptr;
        oxXMLElement* element = root.FindPath(path.c_str());
        // A plain doRenderModeSettings registers only the mode, so the rows of the automatic mode
        // find no variable here and are passed over.
        if (!variable || !element || element->GetFirstChild())
            continue;
        oxString before;
        variable->ToString(before);
        const char* text = element->GetData();
        // An accepted text stays written in the variable; a length that fails the check is not
        // tried at all.
        if ((!row.m_bLength || IsLength(text)) && variable->FromString(oxString(text)))
            continue;
        variable->FromString(before);
        OX_ERROR("DISPLAY", "doRenderModeSettings: <%s> gives \"%s\" the value \"%s\", which does not convert: %s kept",
                 file, path.c_str(), text, before.c_str());
        // Removed after the message, which still uses the element's text.
        if (oxXMLElement* parent = element->GetParent())
            parent->RemoveChild(element);
    }
}
} // namespace

doRenderModeSettings::~doRenderModeSettings() = default;

void doRenderModeSettings::Update(const cglTimeDesc&) {}

void doRenderModeSettings::RegisterProperties(mpBasePropertySet* set, const oxString& prefix)
{
    // A null set ends here too.
    auto* tree = dynamic_cast<mpPropertyTree*>(set);
    if (!tree)
        return;
    tree->AddObjectVariable(this, Path(prefix, k_szModePath).c_str(), &doRenderModeSettings::GetMode,
                            &doRenderModeSettings::SetMode, 0u, "");
}

bool doRenderModeSettings::LoadFromFile(const char* path, const oxString& prefix)
{
    mpPropertyTree tree;
    RegisterProperties(&tree, prefix);
    return ggReadPropertyFile(tree, path, "doRenderModeSettings",
                              [&](oxXMLElement& root) { VetSettings(tree, root, path, prefix); });
}

doAutoRenderModeSettings::~doAutoRenderModeSettings() = default;

void doAutoRenderModeSettings::Update(const cglTimeDesc& time) { doRenderModeSettings::Update(time); }

void doAutoRenderModeSettings::RegisterProperties(mpBasePropertySet* set, const oxString& prefix)
{
    doRenderModeSettings::RegisterProperties(set, prefix);
    auto* tree = dynamic_cast<mpPropertyTree*>(set);
    if (!tree)
        return;
    // Bound to the members themselves, so a height written through the tree does not pass through
    // the virtual SetMeshMaxHeight.
    tree->AddVariable(Path(prefix, k_szEnablePath).c_str(), &m_bEnable, 0u, "");
    tree->AddVariable(Path(prefix, k_szMeshMaxHeightPath).c_str(), &m_fMeshMaxHeight, 0u, "");
    tree->AddVariable(Path(prefix, k_szMeshMaxDistancePath).c_str(), &m_fMeshMaxDistance, 0u, "");
}
