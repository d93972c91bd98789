#pragma once
// One loan offer of the city's design file: the money given at once, the
// repayment per turn and its number of turns, and the wait after the last
// repayment before the offer can be taken again.
#include "oxTypes.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

class scAllowedLoanProto
{
public:
    enum : s32
    {
        E_NEVER_AGAIN = 2147483647, // the largest wait: taken once in practice
    };

    scAllowedLoanProto() = default;
    virtual ~scAllowedLoanProto() = default;
    scAllowedLoanProto(const scAllowedLoanProto&) = default;
    scAllowedLoanProto& operator=(const scAllowedLoanProto&) = default;

    // "DirectMoneyForPlayer", "RepaymentByTurn", "RepaymentNbTurn",
    // "ReactiveLoanNbTurnAfterRepayed", all READONLY.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<scAllowedLoanProto>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<scAllowedLoanProto>& set);
    static mpPropertySet<scAllowedLoanProto>* ms_pPropertySet;

    // The wait as a count of turns: a negative one counts as none.
    u64 GetWaitTurns() const
    {
        return m_iReactiveLoanNbTurnAfterRepayed > 0 ? (u64)m_iReactiveLoanNbTurnAfterRepayed : 0;
    }

    f64 m_dDirectMoneyForPlayer = 0.0;
    f64 m_dRepaymentByTurn = 0.0;
    u32 m_uRepaymentNbTurn = 0;
    s32 m_iReactiveLoanNbTurnAfterRepayed = E_NEVER_AGAIN;
};
