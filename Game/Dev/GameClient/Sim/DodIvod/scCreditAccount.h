#pragma once
// The loans a budget account has taken, one record per offer number. Offers
// are those of the budget manager's city account. Turn sums are taken in
// 64 bits, so no start turn, repayment count or wait can wrap around.
#include "oxVector.h"

class oxStreamIO;
class scAllowedLoanProto;

class scLoan
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    scLoan() = default;
    scLoan(u32 startTurn, f64 repaymentByTurn, u32 loanIndex)
        : m_uStartTurn(startTurn)
        , m_dRepaymentByTurn(repaymentByTurn)
        , m_uAllowedLoanIndex(loanIndex)
    {}
    virtual ~scLoan() = default;
    scLoan(const scLoan&) = default;
    scLoan& operator=(const scLoan&) = default;

    // False on a damaged chunk or an amount that is no finite number (reported).
    virtual bool Serialize(oxStreamIO& stream);

    u32 m_uStartTurn = 0;
    f64 m_dRepaymentByTurn = 0.0;
    u32 m_uAllowedLoanIndex = 0; // the offer's number, from 1
};

class scCreditAccount
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };

    bool CanTakeLoan(u32 loanIndex) const;
    bool AddNewLoan(f64 money, u32 startTurn, f64 repaymentByTurn, u32 loanIndex);
    f64 GetRemainingDebt(u32 loanIndex) const;
    f64 GetTotalRemainingDebt() const;
    // The repayments due in the current turn.
    f64 GetCurrentRepayments() const;
    const scLoan* FindLoan(u32 loanIndex) const;
    const oxVector<scLoan>& GetLoans() const { return m_vLoans; }

    // False, with the loans as they were, on a damaged chunk (reported).
    bool Serialize(oxStreamIO& stream);

    // The schedule of one loan at turn t with n repayments.
    static bool s_IsRepaymentDue(u32 startTurn, u32 repaymentNbTurn, u32 turn);
    static u64 s_RepaymentsLeft(u32 startTurn, u32 repaymentNbTurn, u32 turn);
    // The offer of that number of the city account, or null.
    static const scAllowedLoanProto* s_FindOffer(u32 loanIndex);

private:
    scLoan* FindLoanToChange(u32 loanIndex);

    oxVector<scLoan> m_vLoans;
};
