// The save chunk of a budget account: its turn figures, money, loans and the
// amounts of its categories.
#include <cmath>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

#include "cbSave.h"
#include "ccmGameCommandLink.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "scBudgetAccount.h"
#include "scTimeManager.h"

namespace
{
constexpr const char* kAccountSaveModule = "SIM";

// True when the last extension is lvl in any letter case. The dot has to come after the last
// slash: in "maps.lvl/slot1" the dot at index 4 precedes the slash at 8, so a folder's name does
// not count. A null save is no level, which lets the caller use save without testing it again.
bool IsLevelSave(const cbSave* save)
{
    if (!save)
        return false;
    const char* path = save->GetPath().c_str();
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '/');
    return dot && (!slash || dot > slash) && strcasecmp(dot + 1, "lvl") == 0;
}

bool SerializeF64(oxStreamIO& stream, f64& value) { return stream.Serialize(&value, 8, 1) == 1; }
} // namespace

// One pass serves saving and loading, so the order of the stream calls is the chunk's layout and
// must stay the same within a version. The figures and loans are read into locals, while
// categories are read in place and put back on failure.
bool scBudgetAccount::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!scIsReadableChunk(tag, E_CHUNK_VERSION))
        return false;
    const u16 version = tag.GetVersion();
    const bool loading = stream.IsLoading();
    auto CutOff = [&]() {
        if (loading)
            OX_ERROR(kAccountSaveModule, "scBudgetAccount::Serialize: account <%s> is cut off", m_Name.c_str());
        return false;
    };
    // Nothing is taken from a version 1 chunk: it is stepped over and counts as loaded, the
    // account keeping its present figures and loans.
    if (loading && version == 1)
    {
        tag.Skip();
        return true;
    }

    // Read into these first; the account keeps them only when the whole chunk reads.
    oxVector<f64> samples = m_vCashFlowSamples;
    f64 average = m_dAvgCashFlowThisTurn;
    // The order here is the order in the stream, and the end of the load matches it by index; slot
    // 3 is the money.
    f64 figures[4] = {m_dIncome, m_dExpense, m_dCashFlow, m_dMoney};
    // Captures by reference, so the same test covers the members' copies before a save and the
    // values read after a load.
    auto AllFinite = [&]() {
        bool finite = std::isfinite(average);
        for (f64 sample : samples)
            finite = finite && std::isfinite(sample);
        for (f64 figure : figures)
            finite = finite && std::isfinite(figure);
        return finite;
    };
    auto NotFinite = [&]() {
        OX_ERROR(kAccountSaveModule,
                 "scBudgetAccount::Serialize: account <%s> holds an amount that is no finite number", m_Name.c_str());
        if (loading)
            tag.Skip();
        return false;
    };
    // An amount that overflowed is not written: the reader refuses it, so the save could not be loaded.
    if (!loading && !AllFinite())
        return NotFinite();
    // A version 2 chunk has neither samples nor average; both locals then still hold the account's
    // own values, which the end of the load puts back unchanged.
    if (version >= 3)
    {
        u32 count = (u32)samples.size();
        if (stream.SerializeU32(count) != 1)
            return CutOff();
        if (loading)
        {
            // The count is checked at 8 bytes a sample before it sizes the vector: with 100 bytes
            // left, 12 samples pass and 13 are refused. A remainder of all ones skips this test.
            const u32 left = stream.GetBytesLeft();
            if (left != 0xFFFFFFFFu && count > left / 8)
            {
                OX_ERROR(kAccountSaveModule, "scBudgetAccount::Serialize: %u cash-flow samples cannot fit in %u bytes",
                         count, left);
                tag.Skip();
                return false;
            }
            samples.resize(count);
        }
        for (f64& sample : samples)
            if (!SerializeF64(stream, sample))
                return CutOff();
        if (!SerializeF64(stream, average))
            return CutOff();
    }
    if (version >= 2)
    {
        for (f64& figure : figures)
            if (!SerializeF64(stream, figure))
                return CutOff();
    }
    if (loading && !AllFinite())
        return NotFinite();
    if (loading && version >= 2 && IsLevelSave(save))
    {
        // A level starts from the design file's money, and from turn 0.
        const scTimeManager* time = scTimeManager::s_FindInstance();
        const u32 turn = time ? time->GetActiveTurn() : 0;
        // A turn other than 0 is only reported; the load goes on, and the money is replaced either
        // way.
        if (turn != 0)
        {
            const char* file = save->GetPath().c_str();
            OX_ASSERT_TEXT(false, kAccountSaveModule, "uSimTurn==0",
                           "Level <%s> : Invalid turn <%d> (must be reset to 0)", file, (s32)turn);
            const ccmGameCommandLink* commands = ccmGameCommandLink::s_GetInstance();
            if (commands && commands->IsReplaying())
                OX_ERROR(kAccountSaveModule, "Level <%s> : Invalid turn <%d> (must be reset to 0)", file, (s32)turn);
        }
        figures[3] = m_dInitialMoney;
    }

    if (version >= 2)
    {
        scCreditAccount credit = m_CreditAccount;
        if (!credit.Serialize(stream))
        {
            if (loading)
                tag.Skip();
            return false;
        }
        oxVector<oxFixedString> names;
        for (const scBudgetCategory* category : m_vCategories)
            names.push_back(category->GetName());
        if (!scSerializeNameList(stream, names, "scBudgetAccount::Serialize"))
        {
            if (loading)
                tag.Skip();
            return false;
        }
        // Categories read in place; their amounts go back as they were when one fails.
        std::vector<scBudgetCategory> before;
        // The copies go back by index, which works because the loop below looks categories up and
        // never adds or reorders them.
        if (loading)
            for (const scBudgetCategory* category : m_vCategories)
                before.push_back(*category);
        bool ok = true;
        std::vector<std::pair<oxFixedString, f64>> moved;
        for (const oxFixedString& name : names)
        {
            scBudgetCategory* category = FindCategory(name);
            if (category)
                ok = category->Serialize(stream, save);
            else if (loading && AcceptsSavedCategory(name))
            {
                // Its amounts sit on its own empty line, as the older game booked them.
                scBudgetCategory saved(name);
                saved.FindOrAddSubCategory(oxFixedString(""));
                ok = saved.Serialize(stream, save);
                if (ok)
                    moved.emplace_back(name, saved.GetTotal());
            }
            else
            {
                // A category that is not taken still has to be stepped over by its own tag, or the
                // next name would be paired with the wrong bytes.
                cbSerializeTag unknown(stream, scBudgetCategory::E_CHUNK_VERSION);
                ok = unknown.IsValid();
                if (ok)
                    unknown.Skip();
            }
            if (!ok)
                break;
        }
        if (!ok)
        {
            if (loading)
            {
                OX_ERROR(kAccountSaveModule, "scBudgetAccount::Serialize: the categories of account <%s> are damaged",
                         m_Name.c_str());
                for (size_t i = 0; i < before.size(); ++i)
                    *m_vCategories[i] = before[i];
                tag.Skip();
            }
            return false;
        }
        if (loading)
        {
            m_CreditAccount = credit;
            // Runs before the figures are stored: a change an override made here to the money,
            // turn totals or samples would be overwritten just below.
            for (const std::pair<oxFixedString, f64>& entry : moved)
                MoveSavedCategory(entry.first, entry.second);
        }
    }
    if (loading)
    {
        // No step from here on can fail the load. The swap leaves the old samples in the local,
        // which frees them on return.
        m_vCashFlowSamples.swap(samples);
        m_dAvgCashFlowThisTurn = average;
        m_dIncome = figures[0];
        m_dExpense = figures[1];
        m_dCashFlow = figures[2];
        m_dMoney = figures[3];
    }
    return true;
}
