/*
 * Exposes the firm statistics inherited from scFirmTypeStats as read-only properties and exports
 * them to a Lua table. It holds no figures of its own: the property set points at the base class
 * members, and the Lua export hands over to the inherited WriteLua.
 */
#include "scHistoFirm.h"

#include <lua.h>

#include "LuaPlus.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"

MP_IMPLEMENT_PROPERTY_SET(scHistoFirm)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scHistoFirm, GetIterator)

void scHistoFirm::s_FillPropertySet(mpPropertySet<scHistoFirm>& set)
{
    using S = scFirmTypeStats;
    // The member pointers are taken from the base class, so renaming a member there breaks this
    // list, while the quoted names are the paths that lookups use.
    set.AddVariable("NbFirmsInActivity", &S::m_uNbFirmsInActivity, mpEFlag_READONLY);
    set.AddVariable("NbFirmsInBankruptcy", &S::m_uNbFirmsInBankruptcy, mpEFlag_READONLY);
    set.AddVariable("AvgBalance", &S::m_dAvgBalance, mpEFlag_READONLY);
    set.AddVariable("AvgHealthIndicator", &S::m_fAvgHealthIndicator, mpEFlag_READONLY);
    set.AddVariable("AvgBalanceNotYoung", &S::m_dAvgBalanceNotYoung, mpEFlag_READONLY);
    set.AddVariable("AvgHealthIndicatorNotYoung", &S::m_fAvgHealthIndicatorNotYoung, mpEFlag_READONLY);
    set.AddVariable("NbFirm", &S::m_uNbFirm, mpEFlag_READONLY);
    set.AddVariable("NbDeficitFirms", &S::m_uNbDeficitFirms, mpEFlag_READONLY);
    set.AddVariable("NbBenefitFirms", &S::m_uNbBenefitFirms, mpEFlag_READONLY);
    set.AddVariable("IncomeTaxesForCity", &S::m_fIncomeTaxesForCity, mpEFlag_READONLY);
    set.AddVariable("NbOccupiedJobs", &S::m_uNbOccupiedJobs, mpEFlag_READONLY);
    set.AddVariable("NbAvailableJobs", &S::m_uNbAvailableJobs, mpEFlag_READONLY);
    set.AddVariable("NbTotalJobs", &S::m_uNbTotalJobs, mpEFlag_READONLY);
    set.AddVariable("Sales", &S::m_dSales, mpEFlag_READONLY);
}

scHistoFirm::~scHistoFirm() = default;

void scHistoFirm::GetLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    try
    {
        // Built inside the try block so that an exception from wrapping the table is caught as
        // well as one from WriteLua. Either is logged and not passed on to the caller; nothing
        // here undoes fields already written.
        LuaPlus::LuaObject table(L, tableIndex);
        WriteLua(table);
    }
    catch (const LuaPlus::LuaException& e)
    {
        OX_ERROR("SIM", "scHistoFirm::GetLuaInfo : %s", e.what());
    }
}
