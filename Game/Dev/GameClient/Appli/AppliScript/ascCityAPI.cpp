/*
 * Publishes the city simulation to Lua as three script tables, City, CitizenMgr and TouristMgr,
 * whose functions are members of one ascCityAPI object. The constructor makes that object the
 * shared instance, Register binds the script names and resets the cached state, and Unregister
 * drops the cache again. That cache is an array of borrowed pointers to building searches, which
 * must be emptied around each registration because another table owns and deletes the searches.
 * The one script handler implemented here copies a Lua table of code strings into the player
 * manager.
 */
#include "ascCityAPI.h"

#include "ctTagSearch.h"

#include "cbPools.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxVector.h"
#include "splPlayerManager.h"

namespace
{
// Labels the assert and error reports below; scripts never see it, unlike the three table names
// that follow, which are the global names script code calls through.
const char* const kCityApiModule = "AppliScript";
const char* const kCityTable = "City";
const char* const kCitizenTable = "CitizenMgr";
const char* const kTouristTable = "TouristMgr";
// The help texts of the two budget readers; the first names the function as the
// design scripts have always called it.
const char* const kCityBudgetValueDoc =
    " CategoryMoney = City:GetCityBudgetValue( CategoryName, SubCategoryName )\t money for a specifif section of City "
    "Budget";
const char* const kCityCompanyBudgetValueDoc =
    " CategoryMoney = City:GetCompanyBudgetValue( GemName, CompanyId, CategoryName, SubCategoryName )\t money for a "
    "specifif section of a gem company Budget";

// Every entry of the table at the top of the stack, array and named ones alike.
int CountEntries(lua_State* L)
{
    int count = 0;
    // A nil key asks lua_next for the first entry. From here on the key sits on top, so the table
    // is at index -2 each time lua_next is called.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        ++count;
        // Pops the value but keeps the key, which lua_next needs to find the following entry. When
        // the entries run out, lua_next pops the last key and pushes nothing, so the table is on
        // top again.
        lua_pop(L, 1);
    }
    return count;
}
} // namespace

// A plain pointer that owns nothing: it is null before the first construction, and deleting the
// object is the business of whoever called s_Create.
ascCityAPI* ascCityAPI::ms_pInstance = nullptr;

// Construction alone publishes the object, before Register has run. If a second object is made, it
// takes over as the instance.
ascCityAPI::ascCityAPI() { ms_pInstance = this; }

ascCityAPI::~ascCityAPI()
{
    // The check matters when two objects overlap: if A is made, then B, destroying A must leave
    // the pointer on B. Clearing it regardless would hide a live instance.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

// Allocates from the E_POOL_APPLI pool and returns the base type, so the caller can handle this
// object like any other script table. As a side effect of the constructor, the new object is
// already what s_GetInstance returns.
ascScriptBaseAPI* ascCityAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascCityAPI(); }

// For callers that require the object to exist. The assert reports a missing one but null is still
// what gets returned, so code that can run without the table should call s_FindInstance and test
// the result.
ascCityAPI* ascCityAPI::s_GetInstance()
{
    OX_ASSERT_TEXT(ms_pInstance, kCityApiModule, "ms_pInstance", "NULL pointer!");
    return ms_pInstance;
}

// Binds the script names, then resets the object's own state, and finally lets the base class
// finish; the result is the base class's. The table name is passed with each function, so moving a
// function to another table changes the call that scripts have to write.
bool ascCityAPI::Register()
{
    RegisterTable(kCityTable);
    RegisterFunction(kCityTable, "GetCurrentTurn", &ascCityAPI::GetCurrentTurn);
    RegisterFunction(kCityTable, "GetAllSimInfo", &ascCityAPI::GetAllSimInfo);
    RegisterFunction(kCityTable, "GetAllResourceInfo", &ascCityAPI::GetAllResourceInfo);
    RegisterFunction(kCityTable, "GetAllCityLinkInterCityInfo", &ascCityAPI::GetAllCityLinkInterCityInfo);
    RegisterFunction(kCityTable, "GetAllLoanInfo", &ascCityAPI::GetAllLoanInfo);
    RegisterFunction(kCityTable, "GetAllCityBudgetInfo", &ascCityAPI::GetAllCityBudgetInfo);
    RegisterFunction(kCityTable, "GetCurCityCash", &ascCityAPI::GetCurCityCash);
    // Cash is written as a whole s32 amount but read back as a double, so a script cannot set a
    // fraction even though GetCurCityCash may return one.
    RegisterFunction(kCityTable, "SetCityCash", &ascCityAPI::SetCityCash);
    RegisterFunction(kCityTable, "AddCityCash", &ascCityAPI::AddCityCash);
    RegisterFunction(kCityTable, "GetCurCityCashFlow", &ascCityAPI::GetCurCityCashFlow);
    RegisterFunction(kCityTable, "GetPrivateFirmSortedByProfit", &ascCityAPI::GetPrivateFirmSortedByProfit);
    RegisterFunction(kCityTable, "GetPrivateFirmSortedByTaxesIncome", &ascCityAPI::GetPrivateFirmSortedByTaxesIncome);
    RegisterFunction(kCityTable, "GetPublicFirmSortedByCost", &ascCityAPI::GetPublicFirmSortedByCost);
    RegisterFunction(kCityTable, "GetNbCityBuildingsByTag", &ascCityAPI::GetNbCityBuildingsByTag);
    RegisterFunction(kCityTable, "HasBuildingsByTags", &ascCityAPI::HasBuildingsByTags);
    // The 22 names from here to CountBuildingsWater each own a category slot, numbered in this
    // order: HasTownHall is 0, the eight HasBuilding names are 1 to 8, and the thirteen
    // CountBuildings names are 9 to 21. Adding a category means raising kCategoryCount too, since
    // GetCategorySlot returns null and SetCategorySlot does nothing for an index at or past it.
    RegisterFunction(kCityTable, "HasTownHall", &ascCityAPI::HasTownHall);
    RegisterFunction(kCityTable, "HasBuildingTransportInterCity", &ascCityAPI::HasBuildingTransportInterCity);
    RegisterFunction(kCityTable, "HasBuildingAllInOne", &ascCityAPI::HasBuildingAllInOne);
    RegisterFunction(kCityTable, "HasBuildingUtility", &ascCityAPI::HasBuildingUtility);
    RegisterFunction(kCityTable, "HasBuildingFactory", &ascCityAPI::HasBuildingFactory);
    RegisterFunction(kCityTable, "HasBuildingOffice", &ascCityAPI::HasBuildingOffice);
    RegisterFunction(kCityTable, "HasBuildingHotel", &ascCityAPI::HasBuildingHotel);
    RegisterFunction(kCityTable, "HasBuildingRetailGoods", &ascCityAPI::HasBuildingRetailGoods);
    RegisterFunction(kCityTable, "HasBuildingRetailServices", &ascCityAPI::HasBuildingRetailServices);
    RegisterFunction(kCityTable, "CountBuildingsResidence", &ascCityAPI::CountBuildingsResidence);
    RegisterFunction(kCityTable, "CountBuildingsEducation", &ascCityAPI::CountBuildingsEducation);
    RegisterFunction(kCityTable, "CountBuildingsHealth", &ascCityAPI::CountBuildingsHealth);
    RegisterFunction(kCityTable, "CountBuildingsSecurity", &ascCityAPI::CountBuildingsSecurity);
    RegisterFunction(kCityTable, "CountBuildingsFireServices", &ascCityAPI::CountBuildingsFireServices);
    RegisterFunction(kCityTable, "CountBuildingsLeisure", &ascCityAPI::CountBuildingsLeisure);
    RegisterFunction(kCityTable, "CountBuildingsLandmark", &ascCityAPI::CountBuildingsLandmark);
    RegisterFunction(kCityTable, "CountBuildingsCivicService", &ascCityAPI::CountBuildingsCivicService);
    RegisterFunction(kCityTable, "CountBuildingsEnvironment", &ascCityAPI::CountBuildingsEnvironment);
    RegisterFunction(kCityTable, "CountBuildingsElectricity", &ascCityAPI::CountBuildingsElectricity);
    RegisterFunction(kCityTable, "CountBuildingsFuel", &ascCityAPI::CountBuildingsFuel);
    RegisterFunction(kCityTable, "CountBuildingsWaste", &ascCityAPI::CountBuildingsWaste);
    RegisterFunction(kCityTable, "CountBuildingsWater", &ascCityAPI::CountBuildingsWater);
    RegisterFunction(kCityTable, "GetBlueprintProjectsInfo", &ascCityAPI::GetBlueprintProjectsInfo);
    // This call and the next pass a help text as fourth argument; the other registrations leave it
    // out.
    RegisterFunction(kCityTable, "GetBudgetValue", &ascCityAPI::GetBudgetValue, kCityBudgetValueDoc);
    RegisterFunction(kCityTable, "GetCompanyBudgetValue", &ascCityAPI::GetCompanyBudgetValue,
                     kCityCompanyBudgetValueDoc);
    RegisterFunction(kCityTable, "GetCompanyCash", &ascCityAPI::GetCompanyCash);
    RegisterFunction(kCityTable, "GetCompanyCashFlow", &ascCityAPI::GetCompanyCashFlow);
    RegisterFunction(kCityTable, "GetGemCompanyCount", &ascCityAPI::GetGemCompanyCount);
    // The building functions from here to GetEntBuildingLastCityTaxOnProfit take an entity handle,
    // which arrives from Lua as a bare void pointer and so carries no type of its own.
    RegisterFunction(kCityTable, "IsEntBuildingPublicService", &ascCityAPI::IsEntBuildingPublicService);
    RegisterFunction(kCityTable, "GetEntBuildingLastCash", &ascCityAPI::GetEntBuildingLastCash);
    RegisterFunction(kCityTable, "GetEntBuildingLastResourceSale", &ascCityAPI::GetEntBuildingLastResourceSale);
    RegisterFunction(kCityTable, "GetEntBuildingLastUpkeepCost", &ascCityAPI::GetEntBuildingLastUpkeepCost);
    RegisterFunction(kCityTable, "GetEntBuildingLastWorkerCost", &ascCityAPI::GetEntBuildingLastWorkerCost);
    RegisterFunction(kCityTable, "GetEntBuildingLastResourceCost", &ascCityAPI::GetEntBuildingLastResourceCost);
    RegisterFunction(kCityTable, "GetEntBuildingLastCityUpkeepCost", &ascCityAPI::GetEntBuildingLastCityUpkeepCost);
    RegisterFunction(kCityTable, "GetEntBuildingLastCityWorkCost", &ascCityAPI::GetEntBuildingLastCityWorkCost);
    RegisterFunction(kCityTable, "GetEntBuildingLastCityTaxOnProfit", &ascCityAPI::GetEntBuildingLastCityTaxOnProfit);
    RegisterFunction(kCityTable, "SetLevelAvailableResources", &ascCityAPI::SetLevelAvailableResources);
    RegisterFunction(kCityTable, "GetTaxOnSalaryPercent", &ascCityAPI::GetTaxOnSalaryPercent);
    RegisterFunction(kCityTable, "GetTaxOnSalaryPercentByRichness", &ascCityAPI::GetTaxOnSalaryPercentByRichness);
    RegisterFunction(kCityTable, "ReBuildFirmTypes", &ascCityAPI::ReBuildFirmTypes);
    RegisterFunction(kCityTable, "UpdateCitizenBonusFromLUA", &ascCityAPI::UpdateCitizenBonusFromLUA);
    RegisterFunction(kCityTable, "InactivityDetected", &ascCityAPI::InactivityDetected);
    RegisterFunction(kCityTable, "GetSatisfactionServiceOnePop", &ascCityAPI::GetSatisfactionServiceOnePop);
    RegisterFunction(kCityTable, "GetReputation", &ascCityAPI::GetReputation);
    RegisterFunction(kCityTable, "GetSatisfactionsBuildings", &ascCityAPI::GetSatisfactionsBuildings);
    // The handler for this name is the last function below.
    RegisterFunction(kCityTable, "SetSavedLuaCodeTable", &ascCityAPI::SetSavedLuaCodeTable);
    RegisterFunction(kCityTable, "SetLevelLocaleChoiceTag", &ascCityAPI::SetLevelLocaleChoiceTag);
    RegisterFunction(kCityTable, "SetCurrentLocaleChoiceTag", &ascCityAPI::SetCurrentLocaleChoiceTag);
    RegisterFunction(kCityTable, "GetCurrentLocaleChoiceTag", &ascCityAPI::GetCurrentLocaleChoiceTag);
    RegisterFunction(kCityTable, "AllBusLinesInfo", &ascCityAPI::AllBusLinesInfo);
    RegisterFunction(kCityTable, "AllMetroLinesInfo", &ascCityAPI::AllMetroLinesInfo);

    // This table holds much more than citizens: loans, resource prices and flows, hotels,
    // highlights and company queries are also called through CitizenMgr.
    RegisterTable(kCitizenTable);
    RegisterFunction(kCitizenTable, "GetEntCitizensInHome", &ascCityAPI::GetEntCitizensInHome);
    RegisterFunction(kCitizenTable, "GetEntCitizenHome", &ascCityAPI::GetEntCitizenHome);
    RegisterFunction(kCitizenTable, "GetEntCitizenHomeCo", &ascCityAPI::GetEntCitizenHomeCo);
    RegisterFunction(kCitizenTable, "GetEntCitizenJob", &ascCityAPI::GetEntCitizenJob);
    RegisterFunction(kCitizenTable, "GetEntCitizenJobCo", &ascCityAPI::GetEntCitizenJobCo);
    RegisterFunction(kCitizenTable, "GetNbCultureWorkersInJob", &ascCityAPI::GetNbCultureWorkersInJob);
    RegisterFunction(kCitizenTable, "GetNbCultureMaxWorkersInJob", &ascCityAPI::GetNbCultureMaxWorkersInJob);
    // Takes a level index, which is the richness id minus 1, whereas the ByRichness functions
    // further down take the id itself. For richness id 3, a script passes 2 here but 3 to
    // GetEntBuildingNbWorkerByRichness.
    RegisterFunction(kCitizenTable, "GetNbCitizenByCulture", &ascCityAPI::GetNbCitizenByCulture);
    RegisterFunction(kCitizenTable, "GetNbUnemployedByCulture", &ascCityAPI::GetNbUnemployedByCulture);
    RegisterFunction(kCitizenTable, "GetNbImmigrantByCulture", &ascCityAPI::GetNbImmigrantByCulture);
    RegisterFunction(kCitizenTable, "GetNbEmigrantByCulture", &ascCityAPI::GetNbEmigrantByCulture);
    // The eight loan names from here to GetLoanNbMonthLeft are bound to inline members that return
    // 0 or do nothing. Removing a registration would still be a visible change, because a script
    // calling the name would then hit a nil value and raise a Lua error.
    RegisterFunction(kCitizenTable, "GetLoanCost", &ascCityAPI::GetLoanCost);
    RegisterFunction(kCitizenTable, "AddNewLoan", &ascCityAPI::AddNewLoan);
    RegisterFunction(kCitizenTable, "GetCurrentDebt", &ascCityAPI::GetCurrentDebt);
    RegisterFunction(kCitizenTable, "GetLoanNextMonthlyPayment", &ascCityAPI::GetLoanNextMonthlyPayment);
    RegisterFunction(kCitizenTable, "GetLoanPossibleMax", &ascCityAPI::GetLoanPossibleMax);
    RegisterFunction(kCitizenTable, "GetLoanMinStep", &ascCityAPI::GetLoanMinStep);
    RegisterFunction(kCitizenTable, "GetLoanPossibleMonthMax", &ascCityAPI::GetLoanPossibleMonthMax);
    RegisterFunction(kCitizenTable, "GetLoanNbMonthLeft", &ascCityAPI::GetLoanNbMonthLeft);
    // The consumption and production functions work in pairs: a script asks for the number of
    // entries, then reads names, quantities and maxima by index.
    RegisterFunction(kCitizenTable, "GetEntDifferentResourceConsumptionNumber",
                     &ascCityAPI::GetEntDifferentResourceConsumptionNumber);
    RegisterFunction(kCitizenTable, "GetEntDifferentResourceProductionNumber",
                     &ascCityAPI::GetEntDifferentResourceProductionNumber);
    RegisterFunction(kCitizenTable, "GetEntResourceConsumptionName", &ascCityAPI::GetEntResourceConsumptionName);
    RegisterFunction(kCitizenTable, "GetEntResourceProductionName", &ascCityAPI::GetEntResourceProductionName);
    RegisterFunction(kCitizenTable, "GetEntResourceConsumption", &ascCityAPI::GetEntResourceConsumption);
    RegisterFunction(kCitizenTable, "GetEntResourceProduction", &ascCityAPI::GetEntResourceProduction);
    RegisterFunction(kCitizenTable, "GetEntResourceConsumptionMax", &ascCityAPI::GetEntResourceConsumptionMax);
    RegisterFunction(kCitizenTable, "GetEntResourceProductionMax", &ascCityAPI::GetEntResourceProductionMax);
    RegisterFunction(kCitizenTable, "GetDifferentResourceNumber", &ascCityAPI::GetDifferentResourceNumber);
    RegisterFunction(kCitizenTable, "GetResourceName", &ascCityAPI::GetResourceName);
    RegisterFunction(kCitizenTable, "GetResourceMinPrice", &ascCityAPI::GetResourceMinPrice);
    RegisterFunction(kCitizenTable, "GetResourceMaxPrice", &ascCityAPI::GetResourceMaxPrice);
    RegisterFunction(kCitizenTable, "GetResourceCurInternalPrice", &ascCityAPI::GetResourceCurInternalPrice);
    RegisterFunction(kCitizenTable, "GetResourceCurInternalFixedPrice", &ascCityAPI::GetResourceCurInternalFixedPrice);
    RegisterFunction(kCitizenTable, "GetResourceConsumption", &ascCityAPI::GetResourceConsumption);
    RegisterFunction(kCitizenTable, "GetResourceProduction", &ascCityAPI::GetResourceProduction);
    RegisterFunction(kCitizenTable, "GetResourceOfferOnDemandPercent", &ascCityAPI::GetResourceOfferOnDemandPercent);
    RegisterFunction(kCitizenTable, "GetResourceImport", &ascCityAPI::GetResourceImport);
    RegisterFunction(kCitizenTable, "GetResourceImportExpense", &ascCityAPI::GetResourceImportExpense);
    RegisterFunction(kCitizenTable, "GetResourceExport", &ascCityAPI::GetResourceExport);
    RegisterFunction(kCitizenTable, "GetResourceExportIncome", &ascCityAPI::GetResourceExportIncome);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastCash", &ascCityAPI::GetEntCitizenLastCash);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastSalary", &ascCityAPI::GetEntCitizenLastSalary);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastResourceCost", &ascCityAPI::GetEntCitizenLastResourceCost);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastCityTax", &ascCityAPI::GetEntCitizenLastCityTax);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastSatisf", &ascCityAPI::GetEntCitizenLastSatisf);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastSatisfJob", &ascCityAPI::GetEntCitizenLastSatisfJob);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastSatisfFood", &ascCityAPI::GetEntCitizenLastSatisfFood);
    RegisterFunction(kCitizenTable, "GetEntCitizenValSatisfCategory", &ascCityAPI::GetEntCitizenValSatisfCategory);
    RegisterFunction(kCitizenTable, "GetEntBuildingMaxJobByRichness", &ascCityAPI::GetEntBuildingMaxJobByRichness);
    RegisterFunction(kCitizenTable, "GetEntBuildingNbWorkerByRichness", &ascCityAPI::GetEntBuildingNbWorkerByRichness);
    RegisterFunction(kCitizenTable, "GetCompanyNbVisitors", &ascCityAPI::GetCompanyNbVisitors);
    RegisterFunction(kCitizenTable, "GetCompanyNbVisitorsByCulture", &ascCityAPI::GetCompanyNbVisitorsByCulture);
    // The two hotel functions are bound to CitizenMgr although they report on tourists; a script
    // looking for them in TouristMgr will not find them.
    RegisterFunction(kCitizenTable, "GetEntTouristsInHotel", &ascCityAPI::GetEntTouristsInHotel);
    RegisterFunction(kCitizenTable, "GetEntHotelTouristStats", &ascCityAPI::GetEntHotelTouristStats);
    RegisterFunction(kCitizenTable, "GetCityCitizenSatisfaction", &ascCityAPI::GetCityCitizenSatisfaction);
    RegisterFunction(kCitizenTable, "GetCityCitizenSpecSatisfaction", &ascCityAPI::GetCityCitizenSpecSatisfaction);
    RegisterFunction(kCitizenTable, "CreateFakeResourceContractBuy", &ascCityAPI::CreateFakeResourceContractBuy);
    RegisterFunction(kCitizenTable, "CreateFakeResourceContractSell", &ascCityAPI::CreateFakeResourceContractSell);
    RegisterFunction(kCitizenTable, "GetResourceContracImportAgencyOwnerName",
                     &ascCityAPI::GetResourceContracImportAgencyOwnerName);
    RegisterFunction(kCitizenTable, "GetResourceContracImportAgencyOwnerCity",
                     &ascCityAPI::GetResourceContracImportAgencyOwnerCity);
    RegisterFunction(kCitizenTable, "GetBuildingImportAgencyResource", &ascCityAPI::GetBuildingImportAgencyResource);
    RegisterFunction(kCitizenTable, "SetHighlightEntity", &ascCityAPI::SetHighlightEntity);
    RegisterFunction(kCitizenTable, "ResetEntitiesHighlight", &ascCityAPI::ResetEntitiesHighlight);
    RegisterFunction(kCitizenTable, "GetEntitiesHighlightable", &ascCityAPI::GetEntitiesHighlightable);
    RegisterFunction(kCitizenTable, "HighlighBuildingsWithVacantJobs", &ascCityAPI::HighlighBuildingsWithVacantJobs);
    RegisterFunction(kCitizenTable, "GetEntProviders", &ascCityAPI::GetEntProviders);
    RegisterFunction(kCitizenTable, "GetEntClients", &ascCityAPI::GetEntClients);
    RegisterFunction(kCitizenTable, "GetEntJobProvider", &ascCityAPI::GetEntJobProvider);
    RegisterFunction(kCitizenTable, "GetEntWorkers", &ascCityAPI::GetEntWorkers);
    RegisterFunction(kCitizenTable, "IsCompanyEntity", &ascCityAPI::IsCompanyEntity);
    RegisterFunction(kCitizenTable, "GetCompanyAgentInCompany", &ascCityAPI::GetCompanyAgentInCompany);
    // One name per richness level, 1 to 4, so the script passes just the demand's name and no
    // level.
    RegisterFunction(kCitizenTable, "GetCurExigenceR1", &ascCityAPI::GetCurExigenceR1);
    RegisterFunction(kCitizenTable, "GetCurExigenceR2", &ascCityAPI::GetCurExigenceR2);
    RegisterFunction(kCitizenTable, "GetCurExigenceR3", &ascCityAPI::GetCurExigenceR3);
    RegisterFunction(kCitizenTable, "GetCurExigenceR4", &ascCityAPI::GetCurExigenceR4);
    RegisterFunction(kCitizenTable, "GetJobsStats", &ascCityAPI::GetJobsStats);

    RegisterTable(kTouristTable);
    RegisterFunction(kTouristTable, "GetEntTouristInfo", &ascCityAPI::GetEntTouristInfo);
    RegisterFunction(kTouristTable, "GetCityTouristSatisfaction", &ascCityAPI::GetCityTouristSatisfaction);

    // These names are set here and not in the constructor, so GetFreightResourceName and
    // GetPassengerResourceName give them from registration onwards. Unregister leaves them in
    // place.
    m_sFreightResource = "rfre_0";
    m_sPassengerResource = "rpas_0";
    // A search kept from an earlier registration may have been deleted with the Entity table.
    // Starting from null makes each category function fetch its search again on first use.
    ClearCategorySlots();
    return ascScriptBaseAPI::Register();
}

// Drops the borrowed searches before the base class takes the tables down, so no slot outlives the
// registration it was filled under. The shared instance pointer is not touched: the object can
// still be found until it is destroyed.
bool ascCityAPI::Unregister()
{
    ClearCategorySlots();
    return ascScriptBaseAPI::Unregister();
}

// Forgets the pointers without deleting them, since the searches are not owned here; a delete
// would free them twice.
void ascCityAPI::ClearCategorySlots()
{
    // The loop variable is a reference to the pointer; a plain copy would be set to null and leave
    // the array unchanged.
    for (ctTagSearch*& slot : m_apCategory)
        slot = nullptr;
}

// Ranges from 0, just after Register or Unregister, to 22 once each category has been fetched.
u32 ascCityAPI::CountFilledCategorySlots() const
{
    u32 count = 0;
    for (const ctTagSearch* slot : m_apCategory)
        count += slot ? 1u : 0u;
    return count;
}

// Flattens a script table into a list of strings for the player manager. Its length is the count
// of all entries, but the values are read by index 1 to N, so {"a", 12, x = "c"} becomes "a", "12"
// and an empty string: the named entry adds to the length and its value is lost.
void ascCityAPI::SetSavedLuaCodeTable(LuaPlus::LuaObject table)
{
    // Looked up with the variant that may return null, and before the table is read, so without a
    // player manager the call ends with an error report and no other effect.
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (!players)
    {
        OX_ERROR(kCityApiModule, "ascCityAPI::SetSavedLuaCodeTable : no player manager, the code is not kept");
        return;
    }
    // Stays empty when the argument is not a table, and that empty list is still passed on at the
    // end.
    oxVString code;
    lua_State* L = table.GetCState();
    if (table.IsTable() && L)
    {
        // CountEntries needs the table on top of the stack, so it is pushed and the old height is
        // restored afterwards. Without that, each call would leave one more value on the Lua
        // stack.
        const int top = lua_gettop(L);
        table.Push(L);
        const int count = CountEntries(L);
        lua_settop(L, top);
        code.reserve((size_t)count);
        // Lua arrays start at 1, so t[1] lands in element 0 of the list.
        for (int i = 1; i <= count; ++i)
        {
            const LuaPlus::LuaObject entry = table.GetByIndex(i);
            // Strings and numbers are convertible; anything else, including the nil of a gap, adds
            // an empty string. Pushing that placeholder instead of skipping keeps later entries at
            // their positions: {"a", false, "b"} keeps "b" third.
            code.push_back(entry.IsConvertibleToString() ? oxString(entry.ToString()) : oxString());
        }
    }
    // Reached for a non-table argument as well, so passing nil from a script hands over an empty
    // list and does not leave the call without effect.
    players->SetSavedLuaCode(code);
}
