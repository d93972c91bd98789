#pragma once
// The Lua layout of city bonuses, shared by a building's bonus and the city's
// totals: "Token", "Citizen"/"Satisfaction"/"Global" (R1, R2...) and "Services",
// "Resource" with the five resource tables.
#include "oxTypes.h"
#include "oxVector.h"

class scBonusTable;
struct lua_State;

struct scBonusLuaValues
{
    const scBonusTable* m_pTokens = nullptr;
    bool m_bTokensAlways = false; // "Token" is made even without tokens
    const oxVector<f32>* m_pGlobal = nullptr;
    const scBonusTable* m_pServices = nullptr;
    const scBonusTable* m_pFirmBuyPrice = nullptr;
    const scBonusTable* m_pFirmSellPrice = nullptr;
    const scBonusTable* m_pCityConsumption = nullptr;
    const scBonusTable* m_pFirmProduction = nullptr;
    const scBonusTable* m_pFirmConsumption = nullptr;
};

// Fills the Lua table at bonusIndex (an absolute index); sub-tables are made
// when missing. Token quantities are written as integers (fraction dropped).
void scFillBonusLua(lua_State* state, s32 bonusIndex, const scBonusLuaValues& values);
