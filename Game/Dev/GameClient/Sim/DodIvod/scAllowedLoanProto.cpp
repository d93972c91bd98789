/*
 * Publishes a loan offer's four numbers under text names: s_FillPropertySet ties each name to a
 * member pointer rather than to an address, so the class's one static set can serve every offer.
 */
#include "scAllowedLoanProto.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_PROPERTY_SET(scAllowedLoanProto)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scAllowedLoanProto, GetProperties)

void scAllowedLoanProto::s_FillPropertySet(mpPropertySet<scAllowedLoanProto>& set)
{
    set.AddVariable("DirectMoneyForPlayer", &scAllowedLoanProto::m_dDirectMoneyForPlayer, mpEFlag_READONLY);
    set.AddVariable("RepaymentByTurn", &scAllowedLoanProto::m_dRepaymentByTurn, mpEFlag_READONLY);
    set.AddVariable("RepaymentNbTurn", &scAllowedLoanProto::m_uRepaymentNbTurn, mpEFlag_READONLY);
    set.AddVariable("ReactiveLoanNbTurnAfterRepayed", &scAllowedLoanProto::m_iReactiveLoanNbTurnAfterRepayed,
                    mpEFlag_READONLY);
}
