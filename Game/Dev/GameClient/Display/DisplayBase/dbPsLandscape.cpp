/*
 * Loads the landscape section of a prototype: seven texts, read from XML children or reached as
 * properties under "Landscape/". Create walks a table that pairs each child name with the member
 * it fills.
 */
#include "dbPsLandscape.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxXML.h"

CE_IMPLEMENT_SECTION_PROPERTIES(dbPsLandscape, cePrototypeSection)

void dbPsLandscape::s_FillPropertySet(mpPropertySet<dbPsLandscape>& set)
{
    set.AddVariable("Landscape/Model", &dbPsLandscape::m_sModel, mpEFlag_NONE, "");
    set.AddVariable("Landscape/Material", &dbPsLandscape::m_sMaterial, mpEFlag_NONE, "");
    set.AddVariable("Landscape/Environment", &dbPsLandscape::m_sEnvironment, mpEFlag_NONE, "");
    set.AddVariable("Landscape/CubemapName", &dbPsLandscape::m_sCubemapName, mpEFlag_NONE, "");
    set.AddVariable("Landscape/Heightmap", &dbPsLandscape::m_sHeightmap, mpEFlag_NONE, "");
    set.AddVariable("Landscape/Soilmap", &dbPsLandscape::m_sSoilmap, mpEFlag_NONE, "");
    set.AddVariable("Landscape/Water", &dbPsLandscape::m_sWater, mpEFlag_NONE, "");
}

dbPsLandscape::dbPsLandscape() { BindPool("LANDSCAPE"); }
dbPsLandscape::~dbPsLandscape() = default;

bool dbPsLandscape::Create(oxXML*, oxXMLElement* element)
{
    // A missing element counts as success and leaves the section on its defaults.
    if (!element)
        return true;
    // A new text needs a row here, and an entry in s_FillPropertySet to be reachable as a
    // property.
    const struct
    {
        const char* m_szChild;
        oxString dbPsLandscape::*m_pValue;
    } values[] = {
        {"Model", &dbPsLandscape::m_sModel},
        {"Material", &dbPsLandscape::m_sMaterial},
        {"Environment", &dbPsLandscape::m_sEnvironment},
        {"CubemapName", &dbPsLandscape::m_sCubemapName},
        {"Heightmap", &dbPsLandscape::m_sHeightmap},
        {"Soilmap", &dbPsLandscape::m_sSoilmap},
        {"Water", &dbPsLandscape::m_sWater},
    };
    for (const auto& value : values)
    {
        // Assigning just on success keeps the defaults: without a "Material" child the default
        // material file stays, while a "Model" child replaces the default landscape.
        oxString text;
        if (element->GetChildText(value.m_szChild, text))
            this->*value.m_pValue = text;
    }
    return true;
}
