#pragma once
// The cultures of the game: one configuration per culture file, by culture index,
// loaded when the simulation ignites; the four richness levels and the richness
// values in use; the culture components; the script table CultureMgr.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "csScriptTarget.h"
#include "mpColor.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "scuConfigCulture.h"

struct sbSimManagerLinks;
class scuCoCulture;
class scuCultureValueTable;
namespace LuaPlus
{
class LuaObject;
}

class scuCultureManager : public ceComponentManager, public csScriptTarget, public cmManagerInstance<scuCultureManager>
{
public:
    static constexpr const char* s_szInstanceName = "scuCultureManager";
    static constexpr const char* s_szInstanceModule = "SimCulture";
    static constexpr const char* s_szCultureFolder = "Data/Design/Culture";
    static constexpr const char* s_szScriptTable = "CultureMgr";
    enum : u32
    {
        E_RICHNESS_COUNT = 4,
        E_PROPERTY_CULTURES = 20, // "Culture/Culture0" to "Culture/Culture19"
        E_MAX_CULTURE_INDEX = 255,
    };

    // The number of cultures loaded; 0 before and after. Value tables take their size from it.
    static u32 s_uNbCultures;

    // The links block is read after construction, once the simulation manager filled it.
    explicit scuCultureManager(sbSimManagerLinks* links = nullptr);
    ~scuCultureManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(scuCultureManager)

    bool Init() override;
    // Publishes CultureMgr, loads the cultures; false when no culture loaded.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // Reads every "*.xml" of the culture folder and its sub-folders; false when no
    // culture loaded.
    bool CreateCultures();
    // Deletes every configuration; the slots stay, empty.
    bool DestroyCultures();
    // A copy of the configuration in the slot of its Index (the list grows to it); a
    // slot already held is reported and taken over. Its richness level joins the
    // richness list.
    void AddConfigCulture(const scuConfigCulture& config);
    // The folder the culture files are listed from (tests point it elsewhere).
    void SetCultureFolder(const char* folder) { m_sCultureFolder = folder; }
    const oxString& GetCultureFolder() const { return m_sCultureFolder; }

    // Queries. An index not below the slot count means culture 0; an empty slot
    // (and no culture at all) answers empty values.
    u32 GetNbCultures() const { return (u32)m_vpConfigCulture.size(); }
    u32 GetNbRichness() const { return (u32)m_vRichness.size(); }
    const oxVector<u32>& GetRichnessList() const { return m_vRichness; }
    const oxVector<scuConfigCulture*>& GetConfigCultures() const { return m_vpConfigCulture; }
    const char* GetCultureName(u32 culture) const;
    const oxFixedString& GetCultureFixedName(u32 culture) const;
    u32 GetCultureRichness(u32 culture) const;
    u32 GetImmigrationNbByTurn(u32 culture) const;
    // 0.0 for a vehicle type id outside the table. Inline: path finding asks them per path.
    f32 GetSensitivityByVehicle(u32 culture, u32 vehicle) const
    {
        const scuConfigCulture* config = Culture(culture);
        return config && vehicle < config->m_vSensitivityByVehicle.size() ? config->m_vSensitivityByVehicle[vehicle]
                                                                          : 0.0f;
    }
    f32 GetTimePenaltyByVehicle(u32 culture, u32 vehicle) const
    {
        const scuConfigCulture* config = Culture(culture);
        return config && vehicle < config->m_vTimePenaltyByVehicle.size() ? config->m_vTimePenaltyByVehicle[vehicle]
                                                                          : 0.0f;
    }
    const oxVector<f32>& GetMaxTimeSearchByVehicle(u32 culture) const;
    const oxVector<u32>& GetAllowedStartVehicles(u32 culture) const;
    mgColor GetCultureDebugColor(u32 culture) const;
    // The colour of a richness level: the debug colour of the resident culture of that level (of
    // the first tourist culture for level 0); magenta when no culture has it.
    mgColor GetRichnessColor(u32 richness) const;
    s32 GetCultureIndex(const char* name) const;
    s32 GetCultureIndex(const oxFixedString& name) const;
    bool IsCultureName(const char* name) const;
    bool IsCultureTourist(u32 culture) const;
    // Appends every culture's name, in index order, to the table (nothing for a non-table).
    void GetCultureNameList(LuaPlus::LuaObject table) const;
    f32 GetCultureValue(const scuCultureValueTable* table, u32 culture) const;
    const scuConfigCulture* GetCultureIdFromRichness(u32 richness) const;
    // The empty fixed string outside 1 to 4, after the report.
    const oxFixedString& GetRichnessName(u32 richness) const;
    static void GetRichnessNameFromId(u32 richness, oxString& out);
    const oxVString& GetAllSatisfactionCategories() const;
    void ComputeAllPossibleSatisfactionCategories();

    const oxVector<scuCoCulture*>& GetCultureComponents() const { return m_vpCultureComponent; }
    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }

    // The script table's own forms: the name lookup as unsigned, the value table
    // checked among the live ones ("bad argument" otherwise).
    u32 LuaGetCultureIndex(const char* name);
    f32 LuaGetCultureValue(void* table, u32 culture);

private:
    // The configuration of a query: index 0 past the slots; null for an empty slot.
    const scuConfigCulture* Culture(u32 culture) const
    {
        if (culture >= m_vpConfigCulture.size())
            culture = 0;
        return culture < m_vpConfigCulture.size() ? m_vpConfigCulture[culture] : nullptr;
    }
    void RegisterScript();
    void BuildRichnessList();
    bool LoadCultureFile(const oxString& path);
    u32 GetCultureCount() const { return GetNbCultures(); }
    void IgnoreCultureCount(u32) {}

    oxVString m_vSatisfactionCategories;
    oxVector<u32> m_vRichness;
    sbSimManagerLinks* m_pSimLinks;
    oxVector<scuCoCulture*> m_vpCultureComponent;
    oxVector<scuConfigCulture*> m_vpConfigCulture;
    oxVector<oxFixedString> m_vRichnessName;
    oxString m_sCultureFolder;
};
