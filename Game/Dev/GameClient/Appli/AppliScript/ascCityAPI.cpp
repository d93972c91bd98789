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
const char* const kCity = "City";
const char* const kCitizen = "CitizenMgr";
const char* const kTourist = "TouristMgr";
// The help texts of the two budget readers; the first names the function as the
// design scripts have always called it.
const char* const kBudgetValueDoc =
    " CategoryMoney = City:GetCityBudgetValue( CategoryName, SubCategoryName )\t money for a specifif section of City "
    "Budget";
const char* const kCompanyBudgetValueDoc =
    " CategoryMoney = City:GetCompanyBudgetValue( GemName, CompanyId, CategoryName, SubCategoryName )\t money for a "
    "specifif section of a gem company Budget";

// A category: its tag, with the city's buildings and without zones.
const char* const kCategorySearch = "<TagSearch><Request Type=\"INCLUDE\" >%s</Request><Request "
                                    "Type=\"INCLUDE\">GemCity</Request><Request Type=\"EXCLUDE\" "
                                    ">Zone</Request></TagSearch>";
constexpr u32 kTownHallSlot = 0;

// Some prototype the search found has an entity.
bool AnyEntity(const ctTagSearch* search)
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
    RegisterTable(kCity);
    RegisterFunction(kCity, "GetCurrentTurn", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "GetAllSimInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCity, "GetAllResourceInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCity, "GetAllCityLinkInterCityInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCity, "GetAllLoanInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCity, "GetAllCityBudgetInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCity, "GetCurCityCash", &ascCityAPI::NotBuilt<double>);
    RegisterFunction(kCity, "SetCityCash", &ascCityAPI::NotBuilt<void, s32>);
    RegisterFunction(kCity, "AddCityCash", &ascCityAPI::NotBuilt<void, s32>);
    RegisterFunction(kCity, "GetCurCityCashFlow", &ascCityAPI::NotBuilt<double>);
    RegisterFunction(kCity, "GetPrivateFirmSortedByProfit", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCity, "GetPrivateFirmSortedByTaxesIncome", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCity, "GetPublicFirmSortedByCost", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCity, "GetNbCityBuildingsByTag", &ascCityAPI::NotBuilt<u32, const char*, const char*>);
    RegisterFunction(kCity, "HasBuildingsByTags", &ascCityAPI::NotBuilt<bool, const char*, const char*>);
    RegisterFunction(kCity, "HasTownHall", &ascCityAPI::HasTownHall);
    RegisterFunction(kCity, "HasBuildingTransportInterCity", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCity, "HasBuildingAllInOne", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCity, "HasBuildingUtility", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCity, "HasBuildingFactory", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCity, "HasBuildingOffice", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCity, "HasBuildingHotel", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCity, "HasBuildingRetailGoods", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCity, "HasBuildingRetailServices", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCity, "CountBuildingsResidence", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "CountBuildingsEducation", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "CountBuildingsHealth", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "CountBuildingsSecurity", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "CountBuildingsFireServices", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "CountBuildingsLeisure", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "CountBuildingsLandmark", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "CountBuildingsCivicService", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "CountBuildingsEnvironment", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "CountBuildingsElectricity", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "CountBuildingsFuel", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "CountBuildingsWaste", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "CountBuildingsWater", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCity, "GetBlueprintProjectsInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCity, "GetBudgetValue", &ascCityAPI::NotBuilt<double, const char*, const char*>, kBudgetValueDoc);
    RegisterFunction(kCity, "GetCompanyBudgetValue",
                     &ascCityAPI::NotBuilt<double, const char*, s32, const char*, const char*>, kCompanyBudgetValueDoc);
    RegisterFunction(kCity, "GetCompanyCash", &ascCityAPI::NotBuilt<double, const char*, s32>);
    RegisterFunction(kCity, "GetCompanyCashFlow", &ascCityAPI::NotBuilt<double, const char*, s32>);
    RegisterFunction(kCity, "GetGemCompanyCount", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCity, "IsEntBuildingPublicService", &ascCityAPI::NotBuilt<bool, void*>);
    RegisterFunction(kCity, "GetEntBuildingLastCash", &ascCityAPI::NotBuilt<double, void*>);
    RegisterFunction(kCity, "GetEntBuildingLastResourceSale", &ascCityAPI::NotBuilt<double, void*>);
    RegisterFunction(kCity, "GetEntBuildingLastUpkeepCost", &ascCityAPI::NotBuilt<double, void*>);
    RegisterFunction(kCity, "GetEntBuildingLastWorkerCost", &ascCityAPI::NotBuilt<double, void*>);
    RegisterFunction(kCity, "GetEntBuildingLastResourceCost", &ascCityAPI::NotBuilt<double, void*>);
    RegisterFunction(kCity, "GetEntBuildingLastCityUpkeepCost", &ascCityAPI::NotBuilt<double, void*>);
    RegisterFunction(kCity, "GetEntBuildingLastCityWorkCost", &ascCityAPI::NotBuilt<double, void*>);
    RegisterFunction(kCity, "GetEntBuildingLastCityTaxOnProfit", &ascCityAPI::NotBuilt<double, void*>);
    RegisterFunction(kCity, "SetLevelAvailableResources", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCity, "GetTaxOnSalaryPercent", &ascCityAPI::NotBuilt<float>);
    RegisterFunction(kCity, "GetTaxOnSalaryPercentByRichness", &ascCityAPI::NotBuilt<float, s32>);
    RegisterFunction(kCity, "ReBuildFirmTypes", &ascCityAPI::NotBuilt<void>);
    RegisterFunction(kCity, "UpdateCitizenBonusFromLUA", &ascCityAPI::NotBuilt<void>);
    RegisterFunction(kCity, "InactivityDetected", &ascCityAPI::NotBuilt<bool>);
    RegisterFunction(kCity, "GetSatisfactionServiceOnePop", &ascCityAPI::NotBuilt<float, const char*, s32>);
    RegisterFunction(kCity, "GetReputation", &ascCityAPI::NotBuilt<float, s32>);
    RegisterFunction(kCity, "GetSatisfactionsBuildings", &ascCityAPI::NotBuilt<void, const char*, LuaPlus::LuaObject>);
    RegisterFunction(kCity, "SetSavedLuaCodeTable", &ascCityAPI::SetSavedLuaCodeTable);
    RegisterFunction(kCity, "SetLevelLocaleChoiceTag", &ascCityAPI::NotBuilt<void, const char*>);
    RegisterFunction(kCity, "SetCurrentLocaleChoiceTag", &ascCityAPI::NotBuilt<void, const char*>);
    RegisterFunction(kCity, "GetCurrentLocaleChoiceTag", &ascCityAPI::NotBuilt<const char*>);
    RegisterFunction(kCity, "AllBusLinesInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCity, "AllMetroLinesInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);

    RegisterTable(kCitizen);
    RegisterFunction(kCitizen, "GetEntCitizensInHome", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*>);
    RegisterFunction(kCitizen, "GetEntCitizenHome", &ascCityAPI::NotBuilt<void*, void*>);
    RegisterFunction(kCitizen, "GetEntCitizenHomeCo", &ascCityAPI::NotBuilt<void*, void*>);
    RegisterFunction(kCitizen, "GetEntCitizenJob", &ascCityAPI::NotBuilt<void*, void*>);
    RegisterFunction(kCitizen, "GetEntCitizenJobCo", &ascCityAPI::NotBuilt<void*, void*>);
    RegisterFunction(kCitizen, "GetNbCultureWorkersInJob", &ascCityAPI::NotBuilt<u32, void*, s32>);
    RegisterFunction(kCitizen, "GetNbCultureMaxWorkersInJob", &ascCityAPI::NotBuilt<u32, void*, s32>);
    RegisterFunction(kCitizen, "GetNbCitizenByCulture", &ascCityAPI::NotBuilt<u32, s32>);
    RegisterFunction(kCitizen, "GetNbUnemployedByCulture", &ascCityAPI::NotBuilt<u32, s32>);
    RegisterFunction(kCitizen, "GetNbImmigrantByCulture", &ascCityAPI::NotBuilt<u32, s32>);
    RegisterFunction(kCitizen, "GetNbEmigrantByCulture", &ascCityAPI::NotBuilt<u32, s32>);
    RegisterFunction(kCitizen, "GetLoanCost", &ascCityAPI::NotBuilt<u32, s32, s32>);
    RegisterFunction(kCitizen, "AddNewLoan", &ascCityAPI::NotBuilt<void, s32, s32>);
    RegisterFunction(kCitizen, "GetCurrentDebt", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCitizen, "GetLoanNextMonthlyPayment", &ascCityAPI::NotBuilt<double>);
    RegisterFunction(kCitizen, "GetLoanPossibleMax", &ascCityAPI::NotBuilt<double>);
    RegisterFunction(kCitizen, "GetLoanMinStep", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCitizen, "GetLoanPossibleMonthMax", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCitizen, "GetLoanNbMonthLeft", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCitizen, "GetEntDifferentResourceConsumptionNumber", &ascCityAPI::NotBuilt<u32, void*>);
    RegisterFunction(kCitizen, "GetEntDifferentResourceProductionNumber", &ascCityAPI::NotBuilt<u32, void*>);
    RegisterFunction(kCitizen, "GetEntResourceConsumptionName", &ascCityAPI::NotBuilt<const char*, void*, s32>);
    RegisterFunction(kCitizen, "GetEntResourceProductionName", &ascCityAPI::NotBuilt<const char*, void*, s32>);
    RegisterFunction(kCitizen, "GetEntResourceConsumption", &ascCityAPI::NotBuilt<float, void*, s32>);
    RegisterFunction(kCitizen, "GetEntResourceProduction", &ascCityAPI::NotBuilt<float, void*, s32>);
    RegisterFunction(kCitizen, "GetEntResourceConsumptionMax", &ascCityAPI::NotBuilt<float, void*, s32>);
    RegisterFunction(kCitizen, "GetEntResourceProductionMax", &ascCityAPI::NotBuilt<float, void*, s32>);
    RegisterFunction(kCitizen, "GetDifferentResourceNumber", &ascCityAPI::NotBuilt<u32>);
    RegisterFunction(kCitizen, "GetResourceName", &ascCityAPI::NotBuilt<const char*, s32>);
    RegisterFunction(kCitizen, "GetResourceMinPrice", &ascCityAPI::NotBuilt<float, const char*>);
    RegisterFunction(kCitizen, "GetResourceMaxPrice", &ascCityAPI::NotBuilt<float, const char*>);
    RegisterFunction(kCitizen, "GetResourceCurInternalPrice", &ascCityAPI::NotBuilt<float, const char*>);
    RegisterFunction(kCitizen, "GetResourceCurInternalFixedPrice", &ascCityAPI::NotBuilt<float, const char*>);
    RegisterFunction(kCitizen, "GetResourceConsumption", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizen, "GetResourceProduction", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizen, "GetResourceOfferOnDemandPercent", &ascCityAPI::NotBuilt<s32, const char*>);
    RegisterFunction(kCitizen, "GetResourceImport", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizen, "GetResourceImportExpense", &ascCityAPI::NotBuilt<double, const char*>);
    RegisterFunction(kCitizen, "GetResourceExport", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizen, "GetResourceExportIncome", &ascCityAPI::NotBuilt<double, const char*>);
    RegisterFunction(kCitizen, "GetEntCitizenLastCash", &ascCityAPI::NotBuilt<double, void*>);
    RegisterFunction(kCitizen, "GetEntCitizenLastSalary", &ascCityAPI::NotBuilt<double, void*>);
    RegisterFunction(kCitizen, "GetEntCitizenLastResourceCost", &ascCityAPI::NotBuilt<double, void*>);
    RegisterFunction(kCitizen, "GetEntCitizenLastCityTax", &ascCityAPI::NotBuilt<double, void*>);
    RegisterFunction(kCitizen, "GetEntCitizenLastSatisf", &ascCityAPI::NotBuilt<float, void*>);
    RegisterFunction(kCitizen, "GetEntCitizenLastSatisfJob", &ascCityAPI::NotBuilt<float, void*>);
    RegisterFunction(kCitizen, "GetEntCitizenLastSatisfFood", &ascCityAPI::NotBuilt<float, void*>);
    RegisterFunction(kCitizen, "GetEntCitizenValSatisfCategory", &ascCityAPI::NotBuilt<float, void*, const char*>);
    RegisterFunction(kCitizen, "GetEntBuildingMaxJobByRichness", &ascCityAPI::NotBuilt<u32, void*, s32>);
    RegisterFunction(kCitizen, "GetEntBuildingNbWorkerByRichness", &ascCityAPI::NotBuilt<u32, void*, s32>);
    RegisterFunction(kCitizen, "GetCompanyNbVisitors", &ascCityAPI::NotBuilt<u32, const char*, s32>);
    RegisterFunction(kCitizen, "GetCompanyNbVisitorsByCulture", &ascCityAPI::NotBuilt<u32, const char*, s32, s32>);
    RegisterFunction(kCitizen, "GetEntTouristsInHotel", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*>);
    RegisterFunction(kCitizen, "GetEntHotelTouristStats", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*>);
    RegisterFunction(kCitizen, "GetCityCitizenSatisfaction", &ascCityAPI::NotBuilt<float, s32>);
    RegisterFunction(kCitizen, "GetCityCitizenSpecSatisfaction", &ascCityAPI::NotBuilt<float, s32, const char*>);
    RegisterFunction(kCitizen, "CreateFakeResourceContractBuy", &ascCityAPI::NotBuilt<void, const char*, s32, s32>);
    RegisterFunction(kCitizen, "CreateFakeResourceContractSell", &ascCityAPI::NotBuilt<void, const char*, s32, s32>);
    RegisterFunction(kCitizen, "GetResourceContracImportAgencyOwnerName",
                     &ascCityAPI::NotBuilt<const char*, const char*>);
    RegisterFunction(kCitizen, "GetResourceContracImportAgencyOwnerCity",
                     &ascCityAPI::NotBuilt<const char*, const char*>);
    RegisterFunction(kCitizen, "GetBuildingImportAgencyResource", &ascCityAPI::NotBuilt<const char*, void*>);
    RegisterFunction(kCitizen, "SetHighlightEntity", &ascCityAPI::NotBuilt<void, void*, s32, s32, s32, s32>);
    RegisterFunction(kCitizen, "ResetEntitiesHighlight", &ascCityAPI::NotBuilt<void>);
    RegisterFunction(kCitizen, "GetEntitiesHighlightable", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);
    RegisterFunction(kCitizen, "HighlighBuildingsWithVacantJobs", &ascCityAPI::NotBuilt<void>);
    RegisterFunction(kCitizen, "GetEntProviders", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*, const char*>);
    RegisterFunction(kCitizen, "GetEntClients", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*, const char*>);
    RegisterFunction(kCitizen, "GetEntJobProvider", &ascCityAPI::NotBuilt<void*, void*>);
    RegisterFunction(kCitizen, "GetEntWorkers", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*>);
    RegisterFunction(kCitizen, "IsCompanyEntity", &ascCityAPI::NotBuilt<bool, void*>);
    RegisterFunction(kCitizen, "GetCompanyAgentInCompany", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*>);
    RegisterFunction(kCitizen, "GetCurExigenceR1", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizen, "GetCurExigenceR2", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizen, "GetCurExigenceR3", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizen, "GetCurExigenceR4", &ascCityAPI::NotBuilt<u32, const char*>);
    RegisterFunction(kCitizen, "GetJobsStats", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject>);

    RegisterTable(kTourist);
    RegisterFunction(kTourist, "GetEntTouristInfo", &ascCityAPI::NotBuilt<void, LuaPlus::LuaObject, void*, void*>);
    RegisterFunction(kTourist, "GetCityTouristSatisfaction", &ascCityAPI::NotBuilt<float>);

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
        std::snprintf(text, sizeof(text), kCategorySearch, tag);
        m_apCategory[slot] = entities->GetTagRequest(text);
    }
    return m_apCategory[slot];
}

bool ascCityAPI::HasTownHall() { return AnyEntity(GetCategoryRequest(kTownHallSlot, "TownHall")); }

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
