// The simulation's tuning values; named for PluginEngineSim, kept in the simulation its managers
// share (see the header).
#include "pesSimParams.h"

#include <lua.h>

#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sbConfigXML.h"
#include "sbPropertyXML.h"

namespace
{
// Tells the three switches below which pointer type a row's untyped field address really has.
enum pesParamType
{
    pesParam_BOOL,
    pesParam_U32,
    pesParam_S32,
    pesParam_F32,
};

// One row drives the default, the property registration and the Lua export of a parameter, so a
// new parameter takes a field in the class and a row here.
struct pesParamRow
{
    const char* path;
    pesParamType type;
    // An f64 holds every u32, s32 and f32 value exactly, so one column serves all types; for a
    // bool, anything but 0.0 means true.
    f64 defaultValue;
    const char* luaKey;
    // 0: the value goes under luaKey; 1 to 4: at that integer key of the sub-table luaKey.
    s32 luaIndex;
    // Returns the address of the row's member inside the given object. The member's real type must
    // agree with the type column, because the compiler cannot check the casts made from void*.
    void* (*field)(pesSimParams& params);
};

// A lambda without captures converts to the plain function pointer the row stores. The argument
// may also be an array element, as in PES_GROUP.
#define PES_FIELD(member) [](pesSimParams& params) -> void* { return &params.member; }
// Makes four rows, one per richness level, by joining adjacent string literals. With
// "City/Immigration/" and "/JoblessMax", the third row has the path
// "City/Immigration/R3/JoblessMax", reads m_auJoblessMax[2] and goes to NbMaxJobless[3] in Lua:
// Lua keys start at 1, array elements at 0. The last row has no trailing comma, as the place of
// use supplies it.
#define PES_GROUP(prefix, suffix, key, member)                                 \
    {prefix "R1" suffix, pesParam_U32, 0.0, key, 1, PES_FIELD(member[0])},     \
        {prefix "R2" suffix, pesParam_U32, 0.0, key, 2, PES_FIELD(member[1])}, \
        {prefix "R3" suffix, pesParam_U32, 0.0, key, 3, PES_FIELD(member[2])}, \
    {                                                                          \
        prefix "R4" suffix, pesParam_U32, 0.0, key, 4, PES_FIELD(member[3])    \
    }

// Every parameter: its path in Sim.cfg, type, default and Lua key. The migration
// groups come first, in the order the Lua export writes them.
const pesParamRow k_SimParamRows[] = {
    PES_GROUP("City/Immigration/Min/", "", "NbMinImmigrantsByTurn", m_auImmigrationMin),
    {"City/Immigration/Dividerpop", pesParam_F32, 0.0, "DividerPopImmigrants", 0, PES_FIELD(m_fDividerPopImmigrants)},
    PES_GROUP("City/Immigration/", "/JoblessMax", "NbMaxJobless", m_auJoblessMax),
    PES_GROUP("City/Immigration/", "/PercentJoblessMax", "PercentJoblessMax", m_auPercentJoblessMax),
    PES_GROUP("City/Immigration/", "/NbCitizenThreshold", "ImmigrantsNbCitizenThreshold",
              m_auImmigrationNbCitizenThreshold),
    {"City/Emigration/Dividerpop", pesParam_F32, 0.0, "DividerPopEmmigrants", 0, PES_FIELD(m_fDividerPopEmmigrants)},
    PES_GROUP("City/Emigration/", "/NbCitizenThreshold", "EmigrantsNbCitizenThreshold",
              m_auEmigrationNbCitizenThreshold),
    // Citizens.
    {"Citizen/ForceMaxSatisfaction", pesParam_BOOL, 0.0, "CitizenForceMaxSatisfaction", 0,
     PES_FIELD(m_bCitizenForceMaxSatisfaction)},
    {"Citizen/SatisfactionWeight/Services", pesParam_F32, 0.0, "CitizenSatisfactionWeight_Services", 0,
     PES_FIELD(m_fCitizenSatisfactionWeightServices)},
    {"Citizen/SatisfactionWeight/lifeenvironment", pesParam_F32, 0.0, "CitizenSatisfactionWeight_LifeEnvironment", 0,
     PES_FIELD(m_fCitizenSatisfactionWeightLifeEnvironment)},
    {"Citizen/SatisfactionWeight/jobtraveltime", pesParam_F32, 0.0, "CitizenSatisfactionWeight_JobTravelTime", 0,
     PES_FIELD(m_fCitizenSatisfactionWeightJobTravelTime)},
    {"Citizen/SatisfactionWeight/taxes", pesParam_F32, 0.0, "CitizenSatisfactionWeight_Taxes", 0,
     PES_FIELD(m_fCitizenSatisfactionWeightTaxes)},
    {"Citizen/EnvWasteLightUnderprodMalus", pesParam_F32, 0.0, "EnvWasteLightUnderprodMalus", 0,
     PES_FIELD(m_fEnvWasteLightUnderprodMalus)},
    {"Citizen/EnvWasteHeavyUnderprodMalus", pesParam_F32, 0.0, "EnvWasteHeavyUnderprodMalus", 0,
     PES_FIELD(m_fEnvWasteHeavyUnderprodMalus)},
    {"Citizen/incometaxratemin", pesParam_F32, 0.0, "CitizenIncomeTaxesRateMin", 0,
     PES_FIELD(m_fCitizenIncomeTaxesRateMin)},
    {"Citizen/incometaxratemax", pesParam_F32, 0.0, "CitizenIncomeTaxesRateMax", 0,
     PES_FIELD(m_fCitizenIncomeTaxesRateMax)},
    {"Citizen/movinghomesatisthreshold", pesParam_F32, 100.0, "MovingHomeSatisThreshold", 0,
     PES_FIELD(m_fMovingHomeSatisThreshold)},
    {"Citizen/movinghomesatispower", pesParam_F32, 1.0, "MovingHomeSatisPower", 0, PES_FIELD(m_fMovingHomeSatisPower)},
    {"Citizen/showcitizenmoves", pesParam_BOOL, 0.0, "ShowCitizenMoves", 0, PES_FIELD(m_bShowCitizenMoves)},
    {"Citizen/showcitizenmovefadeoutpercent", pesParam_F32, 5.0, "ShowCitizenMoveFadeOutPercent", 0,
     PES_FIELD(m_fShowCitizenMoveFadeOutPercent)},
    // Workers.
    {"Workers/EnableJobExchange", pesParam_BOOL, 1.0, "WorkersEnableJobExchange", 0,
     PES_FIELD(m_bWorkersEnableJobExchange)},
    {"Workers/EnableCheckForbetterFreeJob", pesParam_BOOL, 1.0, "WorkersEnableCheckForBetterFreeJob", 0,
     PES_FIELD(m_bWorkersEnableCheckForBetterFreeJob)},
    {"Workers/TotalMaxJobPathfindCallAllowed", pesParam_U32, 1.0, "TotalMaxJobPathfindCallAllowed", 0,
     PES_FIELD(m_uTotalMaxJobPathfindCallAllowed)},
    {"Workers/MaxJobExchangePathfindCallAllowed", pesParam_U32, 0.0, "MaxJobExchangePathFindCallAllowed", 0,
     PES_FIELD(m_uMaxJobExchangePathFindCallAllowed)},
    {"Workers/MaxFreeJobSearchPathfindCallAllowed", pesParam_U32, 0.0, "MaxFreeJobSearchPathFindCallAllowed", 0,
     PES_FIELD(m_uMaxFreeJobSearchPathFindCallAllowed)},
    {"Workers/DisplayIconJobUpdate", pesParam_BOOL, 0.0, "DisplayIconJobUpdate", 0, PES_FIELD(m_bDisplayIconJobUpdate)},
    {"Workers/JobChangePower", pesParam_F32, 1.0, "JobChangePower", 0, PES_FIELD(m_fJobChangePower)},
    {"Workers/WorkerJobSatisf_VirtualJob", pesParam_F32, 30.0, "WorkerJobSatisf_VirtualJob", 0,
     PES_FIELD(m_fWorkerJobSatisfVirtualJob)},
    {"Workers/WorkerJobSatisf_NewImmigrantJobButNoPath", pesParam_F32, 50.0, "WorkerJobSatisf_NewImmigrantJobButNoPath",
     0, PES_FIELD(m_fWorkerJobSatisfNewImmigrantJobButNoPath)},
    {"Workers/WorkerJobSatisf_JobButInvalidPath", pesParam_F32, 30.0, "WorkerJobSatisf_JobButInvalidPath", 0,
     PES_FIELD(m_fWorkerJobSatisfJobButInvalidPath)},
    {"Workers/WorkerJobSatisf_NoJob", pesParam_F32, 0.0, "WorkerJobSatisf_NoJob", 0,
     PES_FIELD(m_fWorkerJobSatisfNoJob)},
    {"Workers/WorkerJobSatisf_JobButNoPath", pesParam_F32, 30.0, "WorkerJobSatisf_JobButNoPath", 0,
     PES_FIELD(m_fWorkerJobSatisfJobButNoPath)},
    {"Workers/WorkerJobSatisf_NoJob_GlobalSat_Factor", pesParam_F32, 1.0, "WorkerJobSatisf_NoJob_GlobalSat_Factor", 0,
     PES_FIELD(m_fWorkerJobSatisfNoJobGlobalSatFactor)},
    // Companies.
    {"Company/EnableBankruptcy", pesParam_BOOL, 1.0, "CompanyEnableBankruptcy", 0,
     PES_FIELD(m_bCompanyEnableBankruptcy)},
    {"Company/EnableRandomBankruptcy", pesParam_BOOL, 0.0, "CompanyEnableRandomBankruptcy", 0,
     PES_FIELD(m_bCompanyEnableRandomBankruptcy)},
    {"Company/ForceMaxProduction", pesParam_BOOL, 0.0, "CompanyForceMaxProduction", 0,
     PES_FIELD(m_bCompanyForceMaxProduction)},
    {"Company/EnableRandomBypassUpdate", pesParam_BOOL, 0.0, "CompanyEnableRandomBypassUpdate", 0,
     PES_FIELD(m_bCompanyEnableRandomBypassUpdate)},
    {"Company/ForcePopConstructionZoneUniqueBusinessPrototype", pesParam_BOOL, 0.0,
     "CompanyForcePopConstructionZoneUniqueBusinessPrototype", 0,
     PES_FIELD(m_bCompanyForcePopConstructionZoneUniqueBusinessPrototype)},
    {"Company/NbTurnsTooYoungToDie", pesParam_U32, 5.0, "CompanyNbTurnsTooYoungToDie", 0,
     PES_FIELD(m_uCompanyNbTurnsTooYoungToDie)},
    {"Company/NbTurnsTooYoungToCheckEcoPb", pesParam_U32, 7.0, "CompanyNbTurnsTooYoungToCheckEcoPb", 0,
     PES_FIELD(m_uCompanyNbTurnsTooYoungToCheckEcoPb)},
    {"Company/NbTurnsMarginAvg", pesParam_U32, 5.0, "CompanyNbTurnsMarginAvg", 0,
     PES_FIELD(m_uCompanyNbTurnsMarginAvg)},
    {"Company/DisplayIconOnFirmBankrupt", pesParam_BOOL, 0.0, "CompanyDisplayIconOnBankrupt", 0,
     PES_FIELD(m_bCompanyDisplayIconOnBankrupt)},
    {"Company/NbTurnsMinBeforeBankruptcyToZac", pesParam_U32, 0.0, "NbTurnsMinBeforeBankruptcyToZac", 0,
     PES_FIELD(m_uNbTurnsMinBeforeBankruptcyToZac)},
    {"Company/MigrationQuotaMethod", pesParam_U32, 0.0, "MigrationQuotaMethod", 0, PES_FIELD(m_uMigrationQuotaMethod)},
    {"Company/NbTurnbankruptMayBeReplaced", pesParam_U32, 3.0, "NbTurnBankruptMaybeReplaced", 0,
     PES_FIELD(m_uNbTurnBankruptMaybeReplaced)},
    {"Company/RessourceHealthStateProblemStepModulo", pesParam_U32, 30.0, "RessourceHealthStateProblemStepModulo", 0,
     PES_FIELD(m_uRessourceHealthStateProblemStepModulo)},
    {"Company/RessourceHealthStateProblemStepDelay", pesParam_U32, 90.0, "RessourceHealthStateProblemStepDelay", 0,
     PES_FIELD(m_uRessourceHealthStateProblemStepDelay)},
    {"Company/PercentBankruptedFirmToZAC", pesParam_U32, 30.0, "PercentBankruptedFirmToZAC", 0,
     PES_FIELD(m_uPercentBankruptedFirmToZAC)},
    // Residences, reactivity and wind.
    {"Residence/EnableDuels", pesParam_BOOL, 1.0, "ResidenceEnableDuels", 0, PES_FIELD(m_bResidenceEnableDuels)},
    {"Residence/ForceMaxSatisfaction", pesParam_BOOL, 0.0, "ResidenceForceMaxSatisfaction", 0,
     PES_FIELD(m_bResidenceForceMaxSatisfaction)},
    {"Residence/RestrictedToSameRichnessLevel", pesParam_BOOL, 0.0, "ResidenceRestrictedToRichness", 0,
     PES_FIELD(m_bResidenceRestrictedToRichness)},
    {"Residence/DisplayIconSatisfactionUpdate", pesParam_BOOL, 0.0, "DisplayIconSatisfactionUpdate", 0,
     PES_FIELD(m_bDisplayIconSatisfactionUpdate)},
    {"SimReactivity/NbStepPerUpdatePhase", pesParam_U32, 20.0, "NbStepPerUpdatePhase", 0,
     PES_FIELD(m_uNbStepPerUpdatePhase)},
    {"Wind/Enable", pesParam_BOOL, 1.0, "WindEnable", 0, PES_FIELD(m_bWindEnable)},
    {"Wind/WindNeedUpdate", pesParam_BOOL, 1.0, "WindNeedUpdate", 0, PES_FIELD(m_bWindNeedUpdate)},
    {"Wind/WindDividerWeight", pesParam_U32, 12.0, "WindDividerWeight", 0, PES_FIELD(m_uWindDividerWeight)},
    {"Wind/WindXDirection", pesParam_S32, 0.0, "WindXDirection", 0, PES_FIELD(m_iWindXDirection)},
    {"Wind/WindYDirection", pesParam_S32, 0.0, "WindYDirection", 0, PES_FIELD(m_iWindYDirection)},
    // Environment weights.
    {"Array/EnvironnementBaseBonus", pesParam_F32, 0.0, "EnvironnementBaseBonus", 0,
     PES_FIELD(m_fEnvironnementBaseBonus)},
    // The float nearest 100/255.
    {"Array/EnvironnementWeightSimEnvironment", pesParam_F32, (f64)(100.0f / 255.0f),
     "EnvironnementWeightSimEnvironment", 0, PES_FIELD(m_fEnvironnementWeightSimEnvironment)},
    {"Array/EnvironnementWeightGreenery", pesParam_F32, 1.0, "EnvironnementWeightGreenery", 0,
     PES_FIELD(m_fEnvironnementWeightGreenery)},
    {"Array/EnvironnementWeightLandmark", pesParam_F32, 1.0, "EnvironnementWeightLandmark", 0,
     PES_FIELD(m_fEnvironnementWeightLandmark)},
    {"Array/EnvironnementWeightPollutionNoise", pesParam_F32, -1.0, "EnvironnementWeightPollutionNoise", 0,
     PES_FIELD(m_fEnvironnementWeightPollutionNoise)},
    {"Array/EnvironnementWeightPollutionAir", pesParam_F32, -1.0, "EnvironnementWeightPollutionAir", 0,
     PES_FIELD(m_fEnvironnementWeightPollutionAir)},
    {"Array/EnvironnementWeightRisk", pesParam_F32, -1.0, "EnvironnementWeightRisk", 0,
     PES_FIELD(m_fEnvironnementWeightRisk)},
    {"Array/EnvironnementWeightDemography2", pesParam_F32, 0.25, "EnvironnementWeightDemography2", 0,
     PES_FIELD(m_fEnvironnementWeightDemography2)},
};

#undef PES_GROUP
#undef PES_FIELD

const char* const k_SimParamsModule = "PluginEngineSim";

// Narrows the f64 default to the field's own type. Integer defaults must be whole and within
// range: a fraction would be cut off, and a negative number has no defined conversion to u32. The
// 100/255 weight is divided as f32, widened to f64 without loss and narrowed here to the very same
// f32, about 0.392157.
void pesSetDefault(const pesParamRow& row, void* field)
{
    // There is no default branch, so a new pesParamType needs a case here and in the two switches
    // below; without one, its fields would be skipped silently.
    switch (row.type)
    {
    case pesParam_BOOL:
        *static_cast<bool*>(field) = row.defaultValue != 0.0;
        break;
    case pesParam_U32:
        *static_cast<u32*>(field) = (u32)row.defaultValue;
        break;
    case pesParam_S32:
        *static_cast<s32*>(field) = (s32)row.defaultValue;
        break;
    case pesParam_F32:
        *static_cast<f32*>(field) = (f32)row.defaultValue;
        break;
    }
}

// Hands the tree the address of the live field, not a copy of its value, so what Ignite reads from
// the file lands in the member that readers use. The cast restores the pointer type that tells
// AddVariable what is stored there.
void pesRegister(mpPropertyTree& tree, const pesParamRow& row, void* field)
{
    switch (row.type)
    {
    case pesParam_BOOL:
        tree.AddVariable(row.path, static_cast<bool*>(field), 0);
        break;
    case pesParam_U32:
        tree.AddVariable(row.path, static_cast<u32*>(field), 0);
        break;
    case pesParam_S32:
        tree.AddVariable(row.path, static_cast<s32*>(field), 0);
        break;
    case pesParam_F32:
        tree.AddVariable(row.path, static_cast<f32*>(field), 0);
        break;
    }
}

// Each case pushes exactly one value, which ExportToLua relies on: its lua_setfield or lua_rawseti
// pops one, and with nothing pushed it would consume a slot that belongs to something else.
void pesPushValue(lua_State* state, const pesParamRow& row, void* field)
{
    switch (row.type)
    {
    case pesParam_BOOL:
        // Pushed as a Lua boolean because the number 0 counts as true in a Lua condition.
        lua_pushboolean(state, *static_cast<bool*>(field) ? 1 : 0);
        break;
    case pesParam_U32:
        lua_pushinteger(state, (lua_Integer) * static_cast<u32*>(field));
        break;
    case pesParam_S32:
        lua_pushinteger(state, (lua_Integer) * static_cast<s32*>(field));
        break;
    case pesParam_F32:
        lua_pushnumber(state, (lua_Number) * static_cast<f32*>(field));
        break;
    }
}
} // namespace

// The tuning fields have no initialisers in the class, so this loop is what gives them a first
// value. A field added without a row would stay indeterminate. The defaults are in place before
// any Ignite, so an object that never reads a file still has usable numbers.
pesSimParams::pesSimParams() : m_sConfigFile(s_szDefaultConfigFile)
{
    m_sName = "pesSimParams";
    for (const pesParamRow& row : k_SimParamRows)
        pesSetDefault(row, row.field(*this));
}

pesSimParams::~pesSimParams() = default;

// Runs its own steps whatever the base answers, and returns that answer even if the file is
// missing or holds a bad value. Defaults are not applied again here: on a second Ignite, a
// parameter the file does not name keeps the value it had before.
bool pesSimParams::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    mpPropertyTree& tree = GetOwnPropertySet();
    // Emptied before the rows are added, so a repeated Ignite does not register the same paths on
    // top of the earlier ones. Registration must come before the file is read, since the reader is
    // given this tree to fill.
    tree.ResetTree();
    for (const pesParamRow& row : k_SimParamRows)
        pesRegister(tree, row, row.field(*this));

    std::shared_ptr<oxXML> document = sbLoadConfigXML(m_sConfigFile.c_str());
    // Set before the early return, so a failed reload also clears the true left by an earlier
    // success. It tells only that the document loaded, not that it had a "sim" element or that its
    // values could be read.
    m_bConfigLoaded = document != nullptr;
    if (!document)
    {
        // The fields keep their current values, and the tree stays registered, so the parameters
        // remain reachable by path without the file.
        OX_ERROR(k_SimParamsModule, "Can't serialize <%s>", m_sConfigFile.c_str());
        return result;
    }
    // The element is a raw pointer taken from the document, so the shared pointer has to outlive
    // the reading. A document without "sim" is passed over with no error and changes nothing.
    const oxXMLElement* sim = document->FindPath("sim");
    if (sim && !sbReadPropertiesXML(tree.GetRoot(), mpPropertyTree::s_GetPlaceholderInstance(), sim, false))
        OX_ERROR(k_SimParamsModule, "pesSimParams: <%s> holds a value that does not read; it keeps its old value",
                 m_sConfigFile.c_str());
    return result;
}

// Returns false only for a null state; otherwise it writes the rows in table order and leaves the
// stack as high as it found it. The index must refer to a table. At most two extra stack slots are
// in use at a time.
bool pesSimParams::ExportToLua(lua_State* state, s32 tableIndex)
{
    if (!state)
        return false;
    // Turns a relative index into an absolute one, because the pushes below move the top. With two
    // values on the stack and the table at -1, this gives 2 - 1 + 1 = 2. Pseudo-indices, from
    // LUA_REGISTRYINDEX down, do not depend on the top and must stay as they are.
    if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX)
        tableIndex = lua_gettop(state) + tableIndex + 1;
    for (const pesParamRow& row : k_SimParamRows)
    {
        if (row.luaIndex == 0)
        {
            pesPushValue(state, row, row.field(*this));
            lua_setfield(state, tableIndex, row.luaKey);
            continue;
        }
        // The four rows of a group share one sub-table: the first row creates it if needed and the
        // other three find it here. A table already present is reused, so its other keys survive
        // the export.
        lua_getfield(state, tableIndex, row.luaKey);
        if (!lua_istable(state, -1))
        {
            // Drops the nil or other non-table value, which the new table then replaces under the
            // same key.
            lua_pop(state, 1);
            lua_newtable(state);
            // lua_setfield pops the value it stores, so a second reference is pushed to keep the
            // sub-table on the stack for the write below.
            lua_pushvalue(state, -1);
            lua_setfield(state, tableIndex, row.luaKey);
        }
        pesPushValue(state, row, row.field(*this));
        // The value is on top and the sub-table beneath it at -2. lua_rawseti pops the value, and
        // the last pop removes the sub-table, restoring the height for the next row.
        lua_rawseti(state, -2, row.luaIndex);
        lua_pop(state, 1);
    }
    return true;
}
