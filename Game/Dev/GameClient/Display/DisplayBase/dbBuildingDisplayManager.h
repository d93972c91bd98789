#pragma once
// The building display manager: the display components of placed buildings, and the tag that
// marks underground buildings ("Render/Buildings/UndergroundTag", read at Ignite).
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include "cbSettingDecl.h"
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

class cglTimeDesc;
class ctTag;

class dbBuildingDisplayManager : public ceComponentManager, public cmManagerInstance<dbBuildingDisplayManager>
{
public:
    static constexpr const char* s_szInstanceName = "dbBuildingDisplayManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dbBuildingDisplayManager();
    ~dbBuildingDisplayManager() override;

    static cbSettingTable s_GetSettings();

    // The base, then the underground tag: the tag manager's tag of the setting's name (none for
    // an empty name or a name the tag manager does not know).
    bool Ignite(const cmIgniteContext& context) override;
    // The tick (nothing timed here).
    virtual void Update(const cglTimeDesc& time);

    ctTag* GetUndergroundTag() const { return m_pUndergroundTag; }

private:
    ctTag* m_pUndergroundTag = nullptr;
};
