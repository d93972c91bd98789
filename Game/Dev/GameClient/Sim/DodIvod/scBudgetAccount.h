#pragma once
// The base of every budget account (the city's, the companies'): the money, the
// turn's totals and cash flows, the categories of lines declared in its design
// file "Data/Design/Budget/<name>.xml", and its loans.
//
// Money is a 64-bit float throughout: amounts add and average without integer
// overflow, and every amount read from a design file or a save must be a finite
// number, so no NaN or infinity can reach the money.
#include <memory>

#include "oxFixedString.h"
#include "oxVector.h"
#include "scBudgetCategory.h"
#include "scCreditAccount.h"

class cbSave;
class ceEntity;
class scCoBudgetAgent;
class mpIterator;
class mpProperty;
class oxStreamIO;
class oxXML;
class oxXMLElement;
template <class Class>
class mpPropertySet;

class scBudgetAccount
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };
    enum : s32
    {
        E_KIND_ANY = 0,
        E_KIND_CITY = 1,
        E_KIND_COMPANY = 2,
    };
    static constexpr f64 s_dDefaultMoney = 100000.0;
    static constexpr const char* s_szDesignFolder = "Data/Design/Budget/";

    scBudgetAccount();
    explicit scBudgetAccount(const oxFixedString& name);
    // Virtual here too: the budget manager deletes the accounts it made through this class.
    virtual ~scBudgetAccount();
    scBudgetAccount(const scBudgetAccount&) = delete;
    scBudgetAccount& operator=(const scBudgetAccount&) = delete;

    // "_Name" (READONLY), "Money", "Income", "Expense", "CashFlow", "AvgCashFlowThisTurn".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<scBudgetAccount>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<scBudgetAccount>& set);
    static mpPropertySet<scBudgetAccount>* ms_pPropertySet;

    // Reads the design file, then LoadProto. False, with the account as it was, when
    // the file is missing or holds a bad value (reported).
    virtual bool Init();
    // The account's chunk. False on a damaged chunk (reported, the stream at the chunk's end).
    virtual bool Serialize(oxStreamIO& stream, cbSave* save);
    // The derived classes' own design sections; false on a bad value (reported).
    virtual bool LoadProto() { return true; }
    virtual void ResetTurn();
    virtual void UpdateLines() {}
    virtual void AddEntityLines(ceEntity* entity) { (void)entity; }
    virtual void ApplyTurnCashFlow();
    virtual bool IsKindOf(s32 kind) const { return kind == E_KIND_ANY; }
    // The design file's initial taxes on salary again; nothing here.
    virtual bool ReloadInitialTaxes() { return true; }
    // The bankruptcy check the budget manager asks with every account of its list;
    // this base, and so the city account, checks nothing and answers 0.
    virtual s32 CheckBankruptcy(scBudgetAccount* account)
    {
        (void)account;
        return 0;
    }
    virtual void UpdateDebtLine() {}
    // Settles a building's turn record: this base books nothing and clears its
    // deduction, taxes, subsidy and net balance.
    virtual void ComputeBalance(scCoBudgetAgent& agent);

    const oxFixedString& GetName() const { return m_Name; }
    void SetName(const oxFixedString& name) { m_Name = name; }

    scBudgetCategory* FindCategory(const oxFixedString& name) const;
    scBudgetCategory* FindCategoryByText(const char* text) const;
    scBudgetCategory& FindOrCreateCategory(const oxFixedString& name);
    const oxVector<scBudgetCategory*>& GetCategories() const { return m_vCategories; }

    // Lines: a (category, sub-category) pair. A line the design file does not
    // declare is not booked; GetLine with the empty name answers the category's total.
    void SetLine(const oxFixedString& category, const oxFixedString& subCategory, f64 value);
    f64 GetLine(const oxFixedString& category, const oxFixedString& subCategory) const;
    // The empty sub-category name books on the category's own empty line.
    void AddToLine(const oxFixedString& category, const oxFixedString& subCategory, f64 amount);
    f64 GetLineByText(const char* category, const char* subCategory) const;
    f64 GetTotalIncome() const { return GetTotalOfType(scEBudgetCategory_INCOME); }
    f64 GetTotalExpense() const { return GetTotalOfType(scEBudgetCategory_EXPENSE); }
    void GetIncomeCategoryNames(oxVector<oxFixedString>& out) const { GetNamesOfType(scEBudgetCategory_INCOME, out); }
    void GetExpenseCategoryNames(oxVector<oxFixedString>& out) const { GetNamesOfType(scEBudgetCategory_EXPENSE, out); }
    void GetSubCategoryNames(const oxFixedString& category, oxVector<oxFixedString>& out) const;

    f64 GetMoney() const { return m_dMoney; }
    void SetMoney(f64 money) { m_dMoney = money; }
    void AddMoney(f64 amount) { m_dMoney += amount; }
    void ResetMoney() { m_dMoney = m_dInitialMoney; }
    f64 GetInitialMoney() const { return m_dInitialMoney; }
    f64 GetIncome() const { return m_dIncome; }
    f64 GetExpense() const { return m_dExpense; }
    f64 GetCashFlow() const { return m_dCashFlow; }
    void SetCashFlow(f64 cashFlow) { m_dCashFlow = cashFlow; }
    f64 GetAvgCashFlowThisTurn() const { return m_dAvgCashFlowThisTurn; }
    const oxVector<f64>& GetCashFlowSamples() const { return m_vCashFlowSamples; }
    void SetCashFlowSamples(const oxVector<f64>& samples) { m_vCashFlowSamples = samples; }

    scCreditAccount& GetCreditAccount() { return m_CreditAccount; }
    const scCreditAccount& GetCreditAccount() const { return m_CreditAccount; }
    // The design file as read by the last Init, or null.
    const oxXML* GetProto() const { return m_ptrProto.get(); }
    // The design file's path for the account's name; empty for a name that could leave the folder.
    oxString GetDesignPath() const;

protected:
    // A saved category that the account does not have is skipped, unless the account
    // takes it: then its amounts are read and, once the whole chunk has read, their
    // total is handed to MoveSavedCategory. This base takes none.
    virtual bool AcceptsSavedCategory(const oxFixedString& name) const
    {
        (void)name;
        return false;
    }
    virtual void MoveSavedCategory(const oxFixedString& name, f64 amount)
    {
        (void)name;
        (void)amount;
    }
    void SetTurnTotals(f64 income, f64 expense, f64 cashFlow);
    // Appends the cash flow to the turn's samples and takes their mean.
    void AddCashFlowSample(f64 cashFlow);

private:
    void DestroyCategories();
    f64 GetTotalOfType(scEBudgetCategory type) const;
    void GetNamesOfType(scEBudgetCategory type, oxVector<oxFixedString>& out) const;

    f64 m_dIncome = 0.0;
    f64 m_dExpense = 0.0;
    f64 m_dCashFlow = 0.0;
    oxFixedString m_Name;
    scCreditAccount m_CreditAccount;
    f64 m_dInitialMoney = 0.0;
    oxVector<f64> m_vCashFlowSamples;
    f64 m_dAvgCashFlowThisTurn = 0.0;
    f64 m_dMoney = s_dDefaultMoney;
    std::shared_ptr<oxXML> m_ptrProto;
    oxVector<scBudgetCategory*> m_vCategories;
};

// The design files' numbers, read strictly: 1 read, 0 absent (value kept), -1 present
// but no finite number of the type (reported as an Error naming the file and path).
s32 scReadBudgetValue(const oxXMLElement* element, const char* path, f64& value, const char* file);
s32 scReadBudgetValue(const oxXMLElement* element, const char* path, f32& value, const char* file);
s32 scReadBudgetValue(const oxXMLElement* element, const char* path, u32& value, const char* file);
s32 scReadBudgetValue(const oxXMLElement* element, const char* path, s32& value, const char* file);
// The same for a text of its own (an attribute's value).
bool scParseBudgetNumber(const char* text, f32& value);
