/*
 * Keeps the loans taken from the city's offers and works out from start turn, repayment count and
 * current turn what is due and what is still owed. No running balance is stored: each debt figure
 * is computed anew from the schedule. Taking a loan credits the city account and writes one
 * record, which a later loan of the same number reuses. Without a city account no loan can be
 * found or taken. Loading builds a separate list and swaps it in only when it is complete.
 */
#include "scCreditAccount.h"

#include <cmath>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "scAllowedLoanProto.h"
#include "scBudgetCategory.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scTimeManager.h"

namespace
{
constexpr const char* kCreditModule = "SIM";
// A loan chunk holds 20 bytes besides its header.
constexpr u32 kLoanContentBytes = 20;

// Turn 0 stands in when there is no time manager; no repayment is then due, since a due turn must
// be later than the start turn.
u32 CreditCurrentTurn()
{
    const scTimeManager* time = scTimeManager::s_FindInstance();
    return time ? time->GetActiveTurn() : 0;
}

scCityAccount* CreditCityAccount()
{
    const scBudgetManager* budget = scBudgetManager::s_FindInstance();
    return budget ? budget->GetCityAccount() : nullptr;
}
} // namespace

bool scLoan::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!scIsReadableChunk(tag, E_CHUNK_VERSION))
        return false;
    u32 start = m_uStartTurn;
    // Takes up four bytes of the layout: written as 0, and dropped when read.
    u32 reserved = 0;
    f64 repayment = m_dRepaymentByTurn;
    u32 index = m_uAllowedLoanIndex;
    if (stream.SerializeU32(start) != 1 || stream.SerializeU32(reserved) != 1 ||
        stream.Serialize(&repayment, 8, 1) != 1 || stream.SerializeU32(index) != 1)
    {
        OX_ERROR(kCreditModule, "scLoan::Serialize: the loan is cut off");
        return false;
    }
    if (!stream.IsLoading())
        return true;
    if (!std::isfinite(repayment))
    {
        OX_ERROR(kCreditModule, "scLoan::Serialize: the repayment of loan %u is not a finite number", index);
        return false;
    }
    // The members are set only after all checks, so a failed load leaves the loan as it was.
    m_uStartTurn = start;
    m_dRepaymentByTurn = repayment;
    m_uAllowedLoanIndex = index;
    return true;
}

const scAllowedLoanProto* scCreditAccount::s_FindOffer(u32 loanIndex)
{
    const scCityAccount* city = CreditCityAccount();
    if (!city || !city->IsValidLoanIndex(loanIndex))
        return nullptr;
    // Offer numbers start at 1 and the list at 0, so offer 1 is element 0; the validity check
    // above has to come first.
    return &city->GetAllowedLoans()[loanIndex - 1];
}

// The first repayment falls on the turn after the start: a loan of turn 5 with 3 repayments is due
// on turns 6, 7 and 8.
bool scCreditAccount::s_IsRepaymentDue(u32 startTurn, u32 repaymentNbTurn, u32 turn)
{
    return turn > startTurn && (u64)turn <= (u64)startTurn + repaymentNbTurn;
}

// The current turn's repayment still counts as owed. With start 5 and 3 repayments the last turn
// is 8, so turn 6 leaves 3, turn 8 leaves 1 and turn 9 leaves 0.
u64 scCreditAccount::s_RepaymentsLeft(u32 startTurn, u32 repaymentNbTurn, u32 turn)
{
    // Up to the start turn (a level replayed from an earlier turn too) nothing has been repaid.
    if (turn <= startTurn)
        return repaymentNbTurn;
    const u64 last = (u64)startTurn + repaymentNbTurn;
    return turn <= last ? last - turn + 1 : 0;
}

const scLoan* scCreditAccount::FindLoan(u32 loanIndex) const
{
    if (!CreditCityAccount())
        return nullptr;
    for (const scLoan& loan : m_vLoans)
        if (loan.m_uAllowedLoanIndex == loanIndex)
            return &loan;
    return nullptr;
}

// Dropping const is allowed here because this method is not const, so the records it reaches can
// be changed.
scLoan* scCreditAccount::FindLoanToChange(u32 loanIndex) { return const_cast<scLoan*>(FindLoan(loanIndex)); }

bool scCreditAccount::CanTakeLoan(u32 loanIndex) const
{
    if (!CreditCityAccount())
        return false;
    const scLoan* loan = FindLoan(loanIndex);
    if (!loan)
        return true;
    const scAllowedLoanProto* offer = s_FindOffer(loanIndex);
    if (!offer)
        return false;
    // An offer can be taken again only after its repayments and its wait: start 10, 5 repayments
    // and a wait of 3 give 18, so turn 19 is the first one allowed.
    const u64 free = (u64)loan->m_uStartTurn + offer->m_uRepaymentNbTurn + offer->GetWaitTurns();
    return (u64)CreditCurrentTurn() > free;
}

bool scCreditAccount::AddNewLoan(f64 money, u32 startTurn, f64 repaymentByTurn, u32 loanIndex)
{
    if (!CanTakeLoan(loanIndex))
        return false;
    scCityAccount* city = CreditCityAccount();
    OX_ASSERT_TEXT(city, kCreditModule, "pCityAccount", "scCreditAccount::AddNewLoan: pCityAccount not valid");
    if (!city)
        return false;
    city->AddMoney(money);
    // A record found here is past its last repayment, as CanTakeLoan() has checked, so overwriting
    // it loses no open debt and keeps one record per number.
    if (scLoan* loan = FindLoanToChange(loanIndex))
    {
        loan->m_dRepaymentByTurn = repaymentByTurn;
        loan->m_uStartTurn = startTurn;
        loan->m_uAllowedLoanIndex = loanIndex;
    }
    else
        m_vLoans.push_back(scLoan(startTurn, repaymentByTurn, loanIndex));
    return true;
}

f64 scCreditAccount::GetRemainingDebt(u32 loanIndex) const
{
    const scLoan* loan = FindLoan(loanIndex);
    const scAllowedLoanProto* offer = loan ? s_FindOffer(loanIndex) : nullptr;
    // An offer is looked up only for a loan that was found, so this one test covers both being
    // null.
    if (!offer)
        return 0.0;
    return loan->m_dRepaymentByTurn *
           (f64)s_RepaymentsLeft(loan->m_uStartTurn, offer->m_uRepaymentNbTurn, CreditCurrentTurn());
}

f64 scCreditAccount::GetTotalRemainingDebt() const
{
    f64 total = 0.0;
    for (const scLoan& loan : m_vLoans)
        total += GetRemainingDebt(loan.m_uAllowedLoanIndex);
    return total;
}

f64 scCreditAccount::GetCurrentRepayments() const
{
    if (!CreditCityAccount())
        return 0.0;
    const u32 turn = CreditCurrentTurn();
    f64 total = 0.0;
    for (const scLoan& loan : m_vLoans)
    {
        // A loan whose offer can no longer be found adds nothing to the sum.
        const scAllowedLoanProto* offer = s_FindOffer(loan.m_uAllowedLoanIndex);
        if (offer && s_IsRepaymentDue(loan.m_uStartTurn, offer->m_uRepaymentNbTurn, turn))
            total += loan.m_dRepaymentByTurn;
    }
    return total;
}

bool scCreditAccount::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!scIsReadableChunk(tag, E_CHUNK_VERSION))
        return false;
    const u16 version = tag.GetVersion();
    if (!stream.IsLoading())
    {
        u32 count = (u32)m_vLoans.size();
        if (stream.SerializeU32(count) != 1)
            return false;
        for (scLoan& loan : m_vLoans)
            if (!loan.Serialize(stream))
                return false;
        return true;
    }
    if (version < E_CHUNK_VERSION)
    {
        // Older layouts are dropped: the stream goes to the chunk's end.
        if (version >= 1)
            tag.Skip();
        return true;
    }
    u32 count = 0;
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR(kCreditModule, "scCreditAccount::Serialize: the loan count is cut off");
        tag.Skip();
        return false;
    }
    const u32 left = stream.GetBytesLeft();
    // Stops a damaged count before the loop runs on it. With 100 bytes left at most 100 / 20 = 5
    // loans pass; dividing, rather than multiplying the count, cannot overflow. The value
    // 0xFFFFFFFF for the bytes left turns the check off.
    if (left != 0xFFFFFFFFu && count > left / kLoanContentBytes)
    {
        OX_ERROR(kCreditModule, "scCreditAccount::Serialize: %u loans cannot fit in %u bytes", count, left);
        tag.Skip();
        return false;
    }
    oxVector<scLoan> loans;
    for (u32 i = 0; i < count; ++i)
    {
        scLoan loan;
        if (!loan.Serialize(stream))
        {
            OX_ERROR(kCreditModule, "scCreditAccount::Serialize: loan %u of %u is damaged", i + 1, count);
            tag.Skip();
            return false;
        }
        loans.push_back(loan);
    }
    tag.Skip();
    m_vLoans.swap(loans);
    return true;
}
