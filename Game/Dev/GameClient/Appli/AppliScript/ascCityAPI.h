#pragma once
// The script tables City, CitizenMgr and TouristMgr, served by one object: the
// city as a whole (budget, loans, firms, buildings by category, level settings),
// its citizens, jobs and resources, and its tourists. Every name is registered
// with its Lua signature.
#include "ascScriptBaseAPI.h"
#include "oxFixedString.h"
#include "oxString.h"

class ctTagSearch;
class dbHighlightDesc;

class ascCityAPI : public ascScriptBaseAPI
{
public:
    // One slot per building category function (HasTownHall, the eight HasBuilding
    // ones, the thirteen CountBuildings ones), in registration order.
    static constexpr u32 kCategoryCount = 22;

    ascCityAPI();
    ~ascCityAPI() override;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();
    // The one instance, or null (asserted) when there is none.
    static ascCityAPI* s_GetInstance();
    // The one instance, or null, without a report.
    static ascCityAPI* s_FindInstance() { return ms_pInstance; }

    bool Register() override;
    // Forgets the category slots: the searches they point at belong to the Entity
    // table, which deletes them when it is unregistered.
    bool Unregister() override;

    // City:SetSavedLuaCodeTable(t): the saved code becomes t[1] .. t[N], N counting
    // every entry of t (named ones too); a number is kept as its text, any other
    // value (or a missing index) as an empty string.
    void SetSavedLuaCodeTable(LuaPlus::LuaObject table);

    // The building presence and counts (ascCityAPICounts.cpp). A category is its tag
    // with the tag GemCity and without the tag Zone; its search is fetched once after
    // each registration, so a prototype made later is not seen. HasTownHall: some
    // entity, in any state; the other HasBuilding ones: some entity in service
    // (NORMAL); the counts: the entities in service, but CountBuildingsWaste counts
    // every entity whatever its state.
    bool HasTownHall();
    bool HasBuildingTransportInterCity();
    bool HasBuildingAllInOne();
    bool HasBuildingUtility();
    bool HasBuildingFactory();
    bool HasBuildingOffice();
    bool HasBuildingHotel();
    bool HasBuildingRetailGoods();
    bool HasBuildingRetailServices();
    u32 CountBuildingsResidence();
    u32 CountBuildingsEducation();
    u32 CountBuildingsHealth();
    u32 CountBuildingsSecurity();
    u32 CountBuildingsFireServices();
    u32 CountBuildingsLeisure();
    u32 CountBuildingsLandmark();
    u32 CountBuildingsCivicService();
    u32 CountBuildingsEnvironment();
    u32 CountBuildingsElectricity();
    u32 CountBuildingsFuel();
    u32 CountBuildingsWaste();
    u32 CountBuildingsWater();
    // Some entity, in any state, whose prototype carries both tags and not Zone.
    bool HasBuildingsByTags(const char* tag1, const char* tag2);
    // The entities whose prototype carries tag and GemCity and not Zone, only those in
    // the construction state state names (a value name or a number; anything else
    // or "" filters nothing); for "Residence" (any case) every home of the city.
    u32 GetNbCityBuildingsByTag(const char* tag, const char* state);
    // The resource market (ascCityAPICounts.cpp), read afresh from the resource
    // manager. A name is looked up exactly (names are lower case): an unknown one is
    // reported and reads 0. The state keeps no import or export money totals, so
    // those read 0.
    void GetAllResourceInfo(LuaPlus::LuaObject table);
    u32 GetDifferentResourceNumber();
    float GetResourceMinPrice(const char* name);
    float GetResourceMaxPrice(const char* name);
    float GetResourceCurInternalPrice(const char* name);
    float GetResourceCurInternalFixedPrice(const char* name);
    u32 GetResourceConsumption(const char* name);
    u32 GetResourceProduction(const char* name);
    // Production on consumption in percent, 0 to 200.
    s32 GetResourceOfferOnDemandPercent(const char* name);
    u32 GetResourceImport(const char* name);
    double GetResourceImportExpense(const char* name);
    u32 GetResourceExport(const char* name);
    double GetResourceExportIncome(const char* name);
    u32 GetEntDifferentResourceConsumptionNumber(void* building);
    u32 GetEntDifferentResourceProductionNumber(void* building);
    // A building's requirement and production entries (ascCityAPIProviders.cpp): names
    // and maxima of its section's entry i, quantities of its flow i; "" or 0 without
    // a resource agent, a section or that entry.
    const char* GetEntResourceConsumptionName(void* building, s32 index);
    const char* GetEntResourceProductionName(void* building, s32 index);
    u32 GetEntResourceConsumption(void* building, s32 index);
    u32 GetEntResourceProduction(void* building, s32 index);
    u32 GetEntResourceConsumptionMax(void* building, s32 index);
    u32 GetEntResourceProductionMax(void* building, s32 index);
    // Workplace, migration, commute and service figures (ascCityAPIStats.cpp): workers
    // of culture index i or richness id r of a job provider, this turn's immigrants and
    // emigrants of richness index i (0 outside the lists), the commute report, and the
    // satisfaction of a richness level with a service (50 before any city history).
    u32 GetNbCultureWorkersInJob(void* building, s32 index);
    u32 GetEntBuildingNbWorkerByRichness(void* building, s32 richness);
    u32 GetNbImmigrantByCulture(s32 index);
    u32 GetNbEmigrantByCulture(s32 index);
    // The demand of that name for richness 1 to 4 (0 when the table lacks it).
    u32 GetCurExigenceR1(const char* name);
    u32 GetCurExigenceR2(const char* name);
    u32 GetCurExigenceR3(const char* name);
    u32 GetCurExigenceR4(const char* name);
    void GetJobsStats(LuaPlus::LuaObject table);
    float GetSatisfactionServiceOnePop(const char* service, s32 richness);
    // Tourism and city state (ascCityAPITourism.cpp): the active turn, whether no input
    // came for more than 120 s (never during a replay), a hotel's tourists and figures,
    // the tourists' mean satisfaction (100 without tourists, 0 without a tourist set),
    // the six activity gauges of a new record, and the tourists lodged by a gem's
    // company (of one richness level, from 0, for the second).
    u32 GetCurrentTurn();
    bool InactivityDetected();
    void GetEntTouristsInHotel(LuaPlus::LuaObject table, void* hotel);
    void GetEntHotelTouristStats(LuaPlus::LuaObject table, void* hotel);
    float GetCityTouristSatisfaction();
    void GetEntTouristInfo(LuaPlus::LuaObject table, void* track, void* path);
    u32 GetCompanyNbVisitors(const char* gem, s32 company);
    u32 GetCompanyNbVisitorsByCulture(const char* gem, s32 company, s32 level);
    // The history manager's figures in the table, between the calls Sim:OnPreUpdate()
    // and Sim:OnPostUpdate().
    void GetAllSimInfo(LuaPlus::LuaObject table);
    // The bus or metro network's headquarter record written into the table itself.
    void AllBusLinesInfo(LuaPlus::LuaObject table);
    void AllMetroLinesInfo(LuaPlus::LuaObject table);
    // Building highlights (ascCityAPIHighlights.cpp): the highlight an entity gets (on,
    // the colour from the numbers' low bytes, kind WHITE, opacity 153), applied to a known
    // entity and its company's members; every highlightable entity (the building display
    // manager's) switched off or listed; workplaces with vacant jobs and a solvent budget
    // agent tinted red by their vacancy.
    static dbHighlightDesc s_MakeHighlight(s32 red, s32 green, s32 blue, s32 alpha);
    void SetHighlightEntity(void* entity, s32 red, s32 green, s32 blue, s32 alpha);
    void ResetEntitiesHighlight();
    void GetEntitiesHighlightable(LuaPlus::LuaObject table);
    void HighlighBuildingsWithVacantJobs();
    // Level data (ascCityAPILevel.cpp): the locale choice tags, set only to a declared
    // tag (else reported), the current one's name ("" when unset), and the planet
    // resources the level offers, appended to the layer manager's list put in use.
    void SetLevelLocaleChoiceTag(const char* name);
    void SetCurrentLocaleChoiceTag(const char* name);
    const char* GetCurrentLocaleChoiceTag();
    void SetLevelAvailableResources(LuaPlus::LuaObject table);
    // The name of the city's resource type of that number; "" (reported) out of range.
    const char* GetResourceName(s32 index);
    // Appends to the table the entity of every deal partner that supplies the building
    // with the resource (providers) or that it supplies (clients), once per deal.
    void GetEntProviders(LuaPlus::LuaObject table, void* building, const char* resource);
    void GetEntClients(LuaPlus::LuaObject table, void* building, const char* resource);
    // The contract and import-agency functions: they change nothing and answer "".
    void CreateFakeResourceContractBuy(const char*, s32, s32) {}
    void CreateFakeResourceContractSell(const char*, s32, s32) {}
    const char* GetResourceContracImportAgencyOwnerName(const char*) { return ""; }
    const char* GetResourceContracImportAgencyOwnerCity(const char*) { return ""; }
    const char* GetBuildingImportAgencyResource(void*) { return ""; }
    // The category search text: tag, then second (GemCity for the categories), without
    // Zone; as long as the tags need.
    static oxString s_BuildCategorySearch(const char* tag, const char* second);

    // Citizens, homes, jobs, companies and satisfaction (ascCityAPICitizens.cpp).
    // Handles are checked against the entity manager; a missing component gives null,
    // 0 or nothing appended. A level index is the richness id minus 1: outside the
    // citizen manager's records a count is 0 and a satisfaction 100, nothing is read.
    void GetEntCitizensInHome(LuaPlus::LuaObject table, void* residence);
    void* GetEntCitizenHome(void* citizen);
    void* GetEntCitizenHomeCo(void* citizen);
    void* GetEntCitizenJob(void* citizen);
    void* GetEntCitizenJobCo(void* citizen);
    void* GetEntJobProvider(void* citizen);
    void GetEntWorkers(LuaPlus::LuaObject table, void* building);
    u32 GetNbCultureMaxWorkersInJob(void* building, s32 culture);
    u32 GetEntBuildingMaxJobByRichness(void* building, s32 richness);
    u32 GetNbCitizenByCulture(s32 index);
    u32 GetNbUnemployedByCulture(s32 index);
    // The mean of the level's citizens' satisfaction; 100 without citizens.
    float GetCityCitizenSatisfaction(s32 index);
    // The mean of one category over the level's citizens that have a satisfaction
    // component (0 for a citizen's missing category); 100 when none counts.
    float GetCityCitizenSpecSatisfaction(s32 index, const char* category);
    // A valid entity with a company component.
    bool IsCompanyEntity(void* entity);
    void GetCompanyAgentInCompany(LuaPlus::LuaObject table, void* entity);
    // The per-citizen satisfaction readers: they answer 0.
    float GetEntCitizenLastSatisf(void*) { return 0.0f; }
    float GetEntCitizenLastSatisfJob(void*) { return 0.0f; }
    float GetEntCitizenLastSatisfFood(void*) { return 0.0f; }
    float GetEntCitizenValSatisfCategory(void*, const char*) { return 0.0f; }
    // The citizen manager's reputation of a richness id: 100 while unset, else 0 .. 100.
    float GetReputation(s32 richness);
    // One record per home with a satisfaction component: Entity, Type, RichnessId,
    // Sat (the categories, or only the one filter names), Services, Environment.
    void GetSatisfactionsBuildings(const char* filter, LuaPlus::LuaObject table);
    // The city manager recomputes the price satisfaction and the global satisfaction
    // bonus from resources and stores both in every richness record.
    void UpdateCitizenBonusFromLUA();

    // The budget reports (ascCityAPIBudget.cpp). Each fills the script's table by key
    // and leaves a value that is no table untouched. Without a budget manager or city
    // account the figures are 0 (the loan rows are not made).
    void GetAllCityBudgetInfo(LuaPlus::LuaObject table);
    void GetAllLoanInfo(LuaPlus::LuaObject table);
    void GetAllCityLinkInterCityInfo(LuaPlus::LuaObject table);

    // Cash, budget lines, company accounts, building accounts and taxes
    // (ascCityAPIBudget.cpp); 0 (false) when the account, agent or entry is missing.
    double GetCurCityCash();
    void SetCityCash(s32 amount);
    void AddCityCash(s32 amount);
    double GetCurCityCashFlow();
    double GetBudgetValue(const char* category, const char* subCategory);
    double GetCompanyBudgetValue(const char* gem, s32 index, const char* category, const char* subCategory);
    double GetCompanyCash(const char* gem, s32 index);
    double GetCompanyCashFlow(const char* gem, s32 index);
    u32 GetGemCompanyCount(const char* gem);
    bool IsEntBuildingPublicService(void* building);
    double GetEntBuildingLastCash(void* building);
    double GetEntBuildingLastResourceSale(void* building);
    double GetEntBuildingLastUpkeepCost(void* building);
    double GetEntBuildingLastWorkerCost(void* building);
    double GetEntBuildingLastResourceCost(void* building);
    double GetEntBuildingLastCityUpkeepCost(void* building);
    double GetEntBuildingLastCityWorkCost(void* building);
    double GetEntBuildingLastCityTaxOnProfit(void* building);
    float GetTaxOnSalaryPercent();
    float GetTaxOnSalaryPercentByRichness(s32 richnessId);
    void ReBuildFirmTypes();
    // The CitizenMgr loan and per-citizen account functions: they answer 0 and change
    // nothing (the city's loans are in GetAllLoanInfo).
    u32 GetLoanCost(s32, s32) { return 0; }
    void AddNewLoan(s32, s32) {}
    u32 GetCurrentDebt() { return 0; }
    double GetLoanNextMonthlyPayment() { return 0.0; }
    double GetLoanPossibleMax() { return 0.0; }
    u32 GetLoanMinStep() { return 0; }
    u32 GetLoanPossibleMonthMax() { return 0; }
    u32 GetLoanNbMonthLeft() { return 0; }
    double GetEntCitizenLastCash(void*) { return 0.0; }
    double GetEntCitizenLastSalary(void*) { return 0.0; }
    double GetEntCitizenLastResourceCost(void*) { return 0.0; }
    double GetEntCitizenLastCityTax(void*) { return 0.0; }

    // The firm rankings and blueprint projects (ascCityAPIRankings.cpp).
    void GetPrivateFirmSortedByProfit(LuaPlus::LuaObject table);
    void GetPrivateFirmSortedByTaxesIncome(LuaPlus::LuaObject table);
    void GetPublicFirmSortedByCost(LuaPlus::LuaObject table);
    void GetBlueprintProjectsInfo(LuaPlus::LuaObject table);

    const oxFixedString& GetFreightResourceName() const { return m_sFreightResource; }
    const oxFixedString& GetPassengerResourceName() const { return m_sPassengerResource; }
    // The category slot, null until its function has fetched its search.
    ctTagSearch* GetCategorySlot(u32 index) const { return index < kCategoryCount ? m_apCategory[index] : nullptr; }
    void SetCategorySlot(u32 index, ctTagSearch* search)
    {
        if (index < kCategoryCount)
            m_apCategory[index] = search;
    }
    // How many category slots hold a search.
    u32 CountFilledCategorySlots() const;

private:
    void ClearCategorySlots();
    // The search of a category slot, fetched from the Entity table's cache with the
    // category's tag on first use after a registration; null without that table.
    ctTagSearch* GetCategoryRequest(u32 slot);

    static ascCityAPI* ms_pInstance;
    oxFixedString m_sFreightResource;
    oxFixedString m_sPassengerResource;
    ctTagSearch* m_apCategory[kCategoryCount] = {};
};
