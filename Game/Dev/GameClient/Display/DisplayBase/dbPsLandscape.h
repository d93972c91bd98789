#pragma once
// The LANDSCAPE prototype section of the level entity: what its ground and its
// environment are built from (landscape file, material, environment, cube map) and
// the level's height and soil maps and its water record, which the simulation's level reads.
#include "cePrototypeSection.h"
#include "oxString.h"

class dbPsLandscape : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(dbPsLandscape)

public:
    enum : s32
    {
        E_SECTION_TYPE = 11, // LANDSCAPE
    };

    dbPsLandscape();
    ~dbPsLandscape() override;

    // The values below the element ("Model", "Heightmap", ...); missing ones keep their defaults.
    bool Create(oxXML* document, oxXMLElement* element) override;

    oxString m_sModel = "Data/Gfx/Landscape/DefaultLandscape.land";
    oxString m_sMaterial = "Data/Gfx/Landscape/Materials/DefaultMaterial.xml";
    oxString m_sEnvironment = "Data/Gfx/Sky/DefaultEnvironment.xml";
    oxString m_sCubemapName;
    oxString m_sHeightmap;
    oxString m_sSoilmap;
    oxString m_sWater; // the map-data water record (version 1)
};
