#include "ascCityAPI.h"

#include <cstdio>

#include "ascEntAPI.h"
#include "ceEntityPrototype.h"
#include "ctTagSearch.h"

#include "cbPools.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxVector.h"
#include "splPlayerManager.h"

namespace
{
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

// A category: its tag, with the city's buildings and without zones.
const char* const kCityCategorySearch = "<TagSearch><Request Type=\"INCLUDE\" >%s</Request><Request "
                                        "Type=\"INCLUDE\">GemCity</Request><Request Type=\"EXCLUDE\" "
                                        ">Zone</Request></TagSearch>";
constexpr u32 kCityTownHallSlot = 0;

// Some prototype the search found has an entity.
bool CityAnyEntity(const ctTagSearch* search)
{
    if (!search)
        return false;
    for (const ceEntityPrototype* prototype : search->GetResults())
        if (prototype && prototype->CountEnabledEntities() > 0)
            return true;
    return false;
}

// Every entry of the table at the top of the stack, array and named ones alike.
int CountEntries(lua_State* L)
{
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        ++count;
        lua_pop(L, 1);
    }
    return count;
}
} // namespace

ascCityAPI* ascCityAPI::ms_pInstance = nullptr;

ascCityAPI::ascCityAPI() { ms_pInstance = this; }

ascCityAPI::~ascCityAPI()
{
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

ascScriptBaseAPI* ascCityAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascCityAPI(); }

ascCityAPI* ascCityAPI::s_GetInstance()
{
    OX_ASSERT_TEXT(ms_pInstance, kCityApiModule, "ms_pInstance", "NULL pointer!");
    return ms_pInstance;
}

bool ascCityAPI::Register()
{
    RegisterTable(kCityTable);
    RegisterFunction(kCityTable, "GetCurrentTurn", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "GetAllSimInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCityTable, "GetAllResourceInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCityTable, "GetAllCityLinkInterCityInfo", &ascCityAPI::GetAllCityLinkInterCityInfo);
    RegisterFunction(kCityTable, "GetAllLoanInfo", &ascCityAPI::GetAllLoanInfo);
    RegisterFunction(kCityTable, "GetAllCityBudgetInfo", &ascCityAPI::GetAllCityBudgetInfo);
    RegisterFunction(kCityTable, "GetCurCityCash", &ascCityAPI::GetCurCityCash);
    RegisterFunction(kCityTable, "SetCityCash", &ascCityAPI::SetCityCash);
    RegisterFunction(kCityTable, "AddCityCash", &ascCityAPI::AddCityCash);
    RegisterFunction(kCityTable, "GetCurCityCashFlow", &ascCityAPI::GetCurCityCashFlow);
    RegisterFunction(kCityTable, "GetPrivateFirmSortedByProfit", &ascCityAPI::GetPrivateFirmSortedByProfit);
    RegisterFunction(kCityTable, "GetPrivateFirmSortedByTaxesIncome", &ascCityAPI::GetPrivateFirmSortedByTaxesIncome);
    RegisterFunction(kCityTable, "GetPublicFirmSortedByCost", &ascCityAPI::GetPublicFirmSortedByCost);
    RegisterFunction(kCityTable, "GetNbCityBuildingsByTag", &ascCityAPI::NotBuilt<u32, const char*, const char*>);
    RegisterFunction(kCityTable, "HasBuildingsByTags", &ascCityAPI::NotBuilt<bool, const char*, const char*>);
    RegisterFunction(kCityTable, "HasTownHall", &ascCityAPI::HasTownHall);
    RegisterFunction(kCityTable, "HasBuildingTransportInterCity", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCityTable, "HasBuildingAllInOne", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCityTable, "HasBuildingUtility", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCityTable, "HasBuildingFactory", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCityTable, "HasBuildingOffice", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCityTable, "HasBuildingHotel", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCityTable, "HasBuildingRetailGoods", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCityTable, "HasBuildingRetailServices", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCityTable, "CountBuildingsResidence", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "CountBuildingsEducation", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "CountBuildingsHealth", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "CountBuildingsSecurity", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "CountBuildingsFireServices", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "CountBuildingsLeisure", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "CountBuildingsLandmark", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "CountBuildingsCivicService", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "CountBuildingsEnvironment", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "CountBuildingsElectricity", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "CountBuildingsFuel", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "CountBuildingsWaste", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "CountBuildingsWater", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCityTable, "GetBlueprintProjectsInfo", &ascCityAPI::GetBlueprintProjectsInfo);
    RegisterFunction(kCityTable, "GetBudgetValue", &ascCityAPI::GetBudgetValue, kCityBudgetValueDoc);
    RegisterFunction(kCityTable, "GetCompanyBudgetValue", &ascCityAPI::GetCompanyBudgetValue,
                     kCityCompanyBudgetValueDoc);
    RegisterFunction(kCityTable, "GetCompanyCash", &ascCityAPI::GetCompanyCash);
    RegisterFunction(kCityTable, "GetCompanyCashFlow", &ascCityAPI::GetCompanyCashFlow);
    RegisterFunction(kCityTable, "GetGemCompanyCount", &ascCityAPI::GetGemCompanyCount);
    RegisterFunction(kCityTable, "IsEntBuildingPublicService", &ascCityAPI::IsEntBuildingPublicService);
    RegisterFunction(kCityTable, "GetEntBuildingLastCash", &ascCityAPI::GetEntBuildingLastCash);
    RegisterFunction(kCityTable, "GetEntBuildingLastResourceSale", &ascCityAPI::GetEntBuildingLastResourceSale);
    RegisterFunction(kCityTable, "GetEntBuildingLastUpkeepCost", &ascCityAPI::GetEntBuildingLastUpkeepCost);
    RegisterFunction(kCityTable, "GetEntBuildingLastWorkerCost", &ascCityAPI::GetEntBuildingLastWorkerCost);
    RegisterFunction(kCityTable, "GetEntBuildingLastResourceCost", &ascCityAPI::GetEntBuildingLastResourceCost);
    RegisterFunction(kCityTable, "GetEntBuildingLastCityUpkeepCost", &ascCityAPI::GetEntBuildingLastCityUpkeepCost);
    RegisterFunction(kCityTable, "GetEntBuildingLastCityWorkCost", &ascCityAPI::GetEntBuildingLastCityWorkCost);
    RegisterFunction(kCityTable, "GetEntBuildingLastCityTaxOnProfit", &ascCityAPI::GetEntBuildingLastCityTaxOnProfit);
    RegisterFunction(kCityTable, "SetLevelAvailableResources", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCityTable, "GetTaxOnSalaryPercent", &ascCityAPI::GetTaxOnSalaryPercent);
    RegisterFunction(kCityTable, "GetTaxOnSalaryPercentByRichness", &ascCityAPI::GetTaxOnSalaryPercentByRichness);
    RegisterFunction(kCityTable, "ReBuildFirmTypes", &ascCityAPI::ReBuildFirmTypes);
    RegisterFunction(kCityTable, "UpdateCitizenBonusFromLUA", &ascCityAPI::NotBuilt<void>);
    RegisterFunction(kCityTable, "InactivityDetected", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCityTable, "GetSatisfactionServiceOnePop", &ascCityAPI::NotBuilt<float, const char*, s32>);
    RegisterFunction(kCityTable, "GetReputation", &ascCityAPI::NotBuilt<float, s32>);
    RegisterFunction(kCityTable, "GetSatisfactionsBuildings",
                     &ascCityAPI::NotBuilt<void, const char*, LuaPlus::LuaObject>);
    RegisterFunction(kCityTable, "SetSavedLuaCodeTable", &ascCityAPI::SetSavedLuaCodeTable);
    RegisterFunction(kCityTable, "SetLevelLocaleChoiceTag", &ascCityAPI::NotBuilt<void, const char*>);
    RegisterFunction(kCityTable, "SetCurrentLocaleChoiceTag", &ascCityAPI::NotBuilt<void, const char*>);
    RegisterFunction(kCityTable, "GetCurrentLocaleChoiceTag", &ascCityAPI::NotBuilt<const char*>);
    RegisterFunction(kCityTable, "AllBusLinesInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCityTable, "AllMetroLinesInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);

    RegisterTable(kCitizenTable);
    RegisterFunction(kCitizenTable, "GetEntCitizensInHome", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*>);
    RegisterFunction(kCitizenTable, "GetEntCitizenHome", &ascCityAPI::NotBuilt<void*, void*>);
    RegisterFunction(kCitizenTable, "GetEntCitizenHomeCo", &ascCityAPI::NotBuilt<void*, void*>);
    RegisterFunction(kCitizenTable, "GetEntCitizenJob", &ascCityAPI::NotBuilt<void*, void*>);
    RegisterFunction(kCitizenTable, "GetEntCitizenJobCo", &ascCityAPI::NotBuilt<void*, void*>);
    RegisterFunction(kCitizenTable, "GetNbCultureWorkersInJob", &ascCityAPI::NotBuilt<u32, void*, s32>);
    RegisterFunction(kCitizenTable, "GetNbCultureMaxWorkersInJob", &ascCityAPI::NotBuilt<u32, void*, s32>);
    RegisterFunction(kCitizenTable, "GetNbCitizenByCulture", &ascCityAPI::NotBuilt<u32, s32>);
    RegisterFunction(kCitizenTable, "GetNbUnemployedByCulture", &ascCityAPI::NotBuilt<u32, s32>);
    RegisterFunction(kCitizenTable, "GetNbImmigrantByCulture", &ascCityAPI::NotBuilt<u32, s32>);
    RegisterFunction(kCitizenTable, "GetNbEmigrantByCulture", &ascCityAPI::NotBuilt<u32, s32>);
    RegisterFunction(kCitizenTable, "GetLoanCost", &ascCityAPI::GetLoanCost);
    RegisterFunction(kCitizenTable, "AddNewLoan", &ascCityAPI::AddNewLoan);
    RegisterFunction(kCitizenTable, "GetCurrentDebt", &ascCityAPI::GetCurrentDebt);
    RegisterFunction(kCitizenTable, "GetLoanNextMonthlyPayment", &ascCityAPI::GetLoanNextMonthlyPayment);
    RegisterFunction(kCitizenTable, "GetLoanPossibleMax", &ascCityAPI::GetLoanPossibleMax);
    RegisterFunction(kCitizenTable, "GetLoanMinStep", &ascCityAPI::GetLoanMinStep);
    RegisterFunction(kCitizenTable, "GetLoanPossibleMonthMax", &ascCityAPI::GetLoanPossibleMonthMax);
    RegisterFunction(kCitizenTable, "GetLoanNbMonthLeft", &ascCityAPI::GetLoanNbMonthLeft);
    RegisterFunction(kCitizenTable, "GetEntDifferentResourceConsumptionNumber", &ascCityAPI::NotBuilt<u32, void*>);
    RegisterFunction(kCitizenTable, "GetEntDifferentResourceProductionNumber", &ascCityAPI::NotBuilt<u32, void*>);
    RegisterFunction(kCitizenTable, "GetEntResourceConsumptionName", &ascCityAPI::NotBuilt<const char*, void*, s32>);
    RegisterFunction(kCitizenTable, "GetEntResourceProductionName", &ascCityAPI::NotBuilt<const char*, void*, s32>);
    RegisterFunction(kCitizenTable, "GetEntResourceConsumption", &ascCityAPI::NotBuilt<float, void*, s32>);
    RegisterFunction(kCitizenTable, "GetEntResourceProduction", &ascCityAPI::NotBuilt<float, void*, s32>);
    RegisterFunction(kCitizenTable, "GetEntResourceConsumptionMax", &ascCityAPI::NotBuilt<float, void*, s32>);
    RegisterFunction(kCitizenTable, "GetEntResourceProductionMax", &ascCityAPI::NotBuilt<float, void*, s32>);
    RegisterFunction(kCitizenTable, "GetDifferentResourceNumber", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCitizenTable, "GetResourceName", &ascCityAPI::NotBuilt<const char*, s32>);
    RegisterFunction(kCitizenTable, "GetResourceMinPrice", &ascCityAPI::NotBuilt<float, const char*>);
    RegisterFunction(kCitizenTable, "GetResourceMaxPrice", &ascCityAPI::NotBuilt<float, const char*>);
    RegisterFunction(kCitizenTable, "GetResourceCurInternalPrice", &ascCityAPI::NotBuilt<float, const char*>);
    RegisterFunction(kCitizenTable, "GetResourceCurInternalFixedPrice", &ascCityAPI::NotBuilt<float, const char*>);
    RegisterFunction(kCitizenTable, "GetResourceConsumption", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizenTable, "GetResourceProduction", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizenTable, "GetResourceOfferOnDemandPercent", &ascCityAPI::NotBuilt<s32, const char*>);
    RegisterFunction(kCitizenTable, "GetResourceImport", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizenTable, "GetResourceImportExpense", &ascCityAPI::NotBuilt<double, const char*>);
    RegisterFunction(kCitizenTable, "GetResourceExport", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizenTable, "GetResourceExportIncome", &ascCityAPI::NotBuilt<double, const char*>);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastCash", &ascCityAPI::GetEntCitizenLastCash);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastSalary", &ascCityAPI::GetEntCitizenLastSalary);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastResourceCost", &ascCityAPI::GetEntCitizenLastResourceCost);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastCityTax", &ascCityAPI::GetEntCitizenLastCityTax);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastSatisf", &ascCityAPI::NotBuilt<float, void*>);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastSatisfJob", &ascCityAPI::NotBuilt<float, void*>);
    RegisterFunction(kCitizenTable, "GetEntCitizenLastSatisfFood", &ascCityAPI::NotBuilt<float, void*>);
    RegisterFunction(kCitizenTable, "GetEntCitizenValSatisfCategory", &ascCityAPI::NotBuilt<float, void*, const char*>);
    RegisterFunction(kCitizenTable, "GetEntBuildingMaxJobByRichness", &ascCityAPI::NotBuilt<u32, void*, s32>);
    RegisterFunction(kCitizenTable, "GetEntBuildingNbWorkerByRichness", &ascCityAPI::NotBuilt<u32, void*, s32>);
    RegisterFunction(kCitizenTable, "GetCompanyNbVisitors", &ascCityAPI::NotBuilt<u32, const char*, s32>);
    RegisterFunction(kCitizenTable, "GetCompanyNbVisitorsByCulture", &ascCityAPI::NotBuilt<u32, const char*, s32, s32>);
    RegisterFunction(kCitizenTable, "GetEntTouristsInHotel", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*>);
    RegisterFunction(kCitizenTable, "GetEntHotelTouristStats", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*>);
    RegisterFunction(kCitizenTable, "GetCityCitizenSatisfaction", &ascCityAPI::NotBuilt<float, s32>);
    RegisterFunction(kCitizenTable, "GetCityCitizenSpecSatisfaction", &ascCityAPI::NotBuilt<float, s32, const char*>);
    RegisterFunction(kCitizenTable, "CreateFakeResourceContractBuy",
                     &ascCityAPI::NotBuilt<void, const char*, s32, s32>);
    RegisterFunction(kCitizenTable, "CreateFakeResourceContractSell",
                     &ascCityAPI::NotBuilt<void, const char*, s32, s32>);
    RegisterFunction(kCitizenTable, "GetResourceContracImportAgencyOwnerName",
                     &ascCityAPI::NotBuilt<const char*, const char*>);
    RegisterFunction(kCitizenTable, "GetResourceContracImportAgencyOwnerCity",
                     &ascCityAPI::NotBuilt<const char*, const char*>);
    RegisterFunction(kCitizenTable, "GetBuildingImportAgencyResource", &ascCityAPI::NotBuilt<const char*, void*>);
    RegisterFunction(kCitizenTable, "SetHighlightEntity", &ascCityAPI::NotBuilt<void, void*, s32, s32, s32, s32>);
    RegisterFunction(kCitizenTable, "ResetEntitiesHighlight", &ascCityAPI::NotBuilt<void>);
    RegisterFunction(kCitizenTable, "GetEntitiesHighlightable", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCitizenTable, "HighlighBuildingsWithVacantJobs", &ascCityAPI::NotBuilt<void>);
    RegisterFunction(kCitizenTable, "GetEntProviders",
                     &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*, const char*>);
    RegisterFunction(kCitizenTable, "GetEntClients",
                     &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*, const char*>);
    RegisterFunction(kCitizenTable, "GetEntJobProvider", &ascCityAPI::NotBuilt<void*, void*>);
    RegisterFunction(kCitizenTable, "GetEntWorkers", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*>);
    RegisterFunction(kCitizenTable, "IsCompanyEntity", &ascCityAPI::NotBuilt<bool, void*>);
    RegisterFunction(kCitizenTable, "GetCompanyAgentInCompany", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*>);
    RegisterFunction(kCitizenTable, "GetCurExigenceR1", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizenTable, "GetCurExigenceR2", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizenTable, "GetCurExigenceR3", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizenTable, "GetCurExigenceR4", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizenTable, "GetJobsStats", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);

    RegisterTable(kTouristTable);
    RegisterFunction(kTouristTable, "GetEntTouristInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*, void*>);
    RegisterFunction(kTouristTable, "GetCityTouristSatisfaction", &ascCityAPI::NotBuilt<float>);

    m_sFreightResource = "rfre_0";
    m_sPassengerResource = "rpas_0";
    ClearCategorySlots();
    return ascScriptBaseAPI::Register();
}

bool ascCityAPI::Unregister()
{
    ClearCategorySlots();
    return ascScriptBaseAPI::Unregister();
}

ctTagSearch* ascCityAPI::GetCategoryRequest(u32 slot, const char* tag)
{
    if (slot >= kCategoryCount)
        return nullptr;
    if (!m_apCategory[slot])
    {
        ascEntAPI* entities = ascEntAPI::s_FindInstance();
        if (!entities)
        {
            OX_ERROR(kCityApiModule, "ascCityAPI: no Entity table, no building category search");
            return nullptr;
        }
        char text[1024];
        std::snprintf(text, sizeof(text), kCityCategorySearch, tag);
        m_apCategory[slot] = entities->GetTagRequest(text);
    }
    return m_apCategory[slot];
}

bool ascCityAPI::HasTownHall() { return CityAnyEntity(GetCategoryRequest(kCityTownHallSlot, "TownHall")); }

void ascCityAPI::ClearCategorySlots()
{
    for (ctTagSearch*& slot : m_apCategory)
        slot = nullptr;
}

u32 ascCityAPI::CountFilledCategorySlots() const
{
    u32 count = 0;
    for (const ctTagSearch* slot : m_apCategory)
        count += slot ? 1u : 0u;
    return count;
}

void ascCityAPI::SetSavedLuaCodeTable(LuaPlus::LuaObject table)
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (!players)
    {
        OX_ERROR(kCityApiModule, "ascCityAPI::SetSavedLuaCodeTable : no player manager, the code is not kept");
        return;
    }
    oxVString code;
    lua_State* L = table.GetCState();
    if (table.IsTable() && L)
    {
        const int top = lua_gettop(L);
        table.Push(L);
        const int count = CountEntries(L);
        lua_settop(L, top);
        code.reserve((size_t)count);
        for (int i = 1; i <= count; ++i)
        {
            const LuaPlus::LuaObject entry = table.GetByIndex(i);
            code.push_back(entry.IsConvertibleToString() ? oxString(entry.ToString()) : oxString());
        }
    }
    players->SetSavedLuaCode(code);
}
