#pragma once
// Import and export: keeps the city's city-link components (in order of arrival,
// not owned) as they come and go with their buildings. The imported and exported
// quantities live in the resource types; its save chunk is empty.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"

class srsCoCityLink;

class srsImportExportManager : public ceComponentManager, public cmManagerInstance<srsImportExportManager>
{
public:
    static constexpr const char* s_szInstanceName = "srsImportExportManager";
    static constexpr const char* s_szInstanceModule = "SimResource";

    enum : u16
    {
        E_CHUNK_VERSION = 1,
        // Older chunks may hold data: it is skipped.
        E_FIRST_EMPTY_VERSION = 2,
    };

    srsImportExportManager();
    ~srsImportExportManager() override;

    bool Stop() override;
    // An empty chunk of version 1; a chunk below version 2 is skipped whole.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Neither empties the list: the links leave with their buildings.
    bool CanSave(s32 sceneType) override;
    bool Reset(s32 sceneType) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // The city account's periodic computation calls it; it does nothing.
    void Update();

    const oxVector<srsCoCityLink*>& GetCityLinks() const { return m_vpCityLinks; }

private:
    oxVector<srsCoCityLink*> m_vpCityLinks;
};
