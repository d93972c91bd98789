/*
 * Keeps one account's money, its turn totals and its categories of budget lines, set up from an
 * XML design file. Init reads and checks the declarations first, then creates the categories and
 * hands over to LoadProto. During play, AddCashFlowSample collects samples and a running average,
 * and ApplyTurnCashFlow turns them into one change of money, carrying the newest sample into the
 * next turn. Lines are reached through FindCategory, or through FindCategoryByText for raw text
 * compared without case. The account owns its categories and deletes them when it is destroyed.
 */
#include "scBudgetAccount.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <strings.h>

#include "cbXMLBank.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sbPropertyXML.h"
#include "scCoBudgetAgent.h"

MP_IMPLEMENT_PROPERTY_SET(scBudgetAccount)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scBudgetAccount, GetProperties)

void scBudgetAccount::s_FillPropertySet(mpPropertySet<scBudgetAccount>& set)
{
    set.AddVariable("_Name", &scBudgetAccount::m_Name, mpEFlag_READONLY);
    set.AddVariable("Money", &scBudgetAccount::m_dMoney, 0);
    set.AddVariable("Income", &scBudgetAccount::m_dIncome, 0);
    set.AddVariable("Expense", &scBudgetAccount::m_dExpense, 0);
    set.AddVariable("CashFlow", &scBudgetAccount::m_dCashFlow, 0);
    set.AddVariable("AvgCashFlowThisTurn", &scBudgetAccount::m_dAvgCashFlowThisTurn, 0);
}

namespace
{
constexpr const char* kAccountModule = "SIM";
constexpr u32 kAccountPool = 7; // "_SIM"

const char* BudgetTextAt(const oxXMLElement* element, const char* path)
{
    // A missing element, path or parent gives null, which the readers treat as "not given" rather
    // than as an error.
    const oxXMLElement* found = element && path ? element->FindPath(path) : nullptr;
    return found ? found->GetData() : nullptr;
}

const char* BudgetSkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    return p;
}

// Whole text a number of T's range (finite for floats).
template <class T>
bool ParseBudgetNumber(const char* text, T& value)
{
    const char* start = BudgetSkipBlanks(text);
    char* end = nullptr;
    errno = 0;
    if constexpr (std::is_floating_point_v<T>)
    {
        // Overflow makes strtod return infinity, which the finite test refuses, so errno is not
        // needed here. The end test refuses trailing text such as "12abc" but allows blanks.
        const double read = std::strtod(start, &end);
        if (end == start || *BudgetSkipBlanks(end) != 0 || !std::isfinite(read))
            return false;
        // The range is tested before the cast, since converting a double beyond the range of f32
        // is undefined. "1e39" is thus accepted for f64 and refused for f32.
        if (std::is_same_v<T, f32> && std::fabs(read) > 3.4028234663852886e38)
            return false;
        value = (T)read;
        return true;
    }
    else
    {
        // Base 10 stops at a dot, so "12.5" leaves ".5" unread and is refused. Here errno is
        // needed, because an overflowing strtoll returns a limit that looks like a valid number.
        const long long read = std::strtoll(start, &end, 10);
        if (end == start || *BudgetSkipBlanks(end) != 0 || errno != 0)
            return false;
        // Comparing in long long refuses "-1" for u32 instead of letting it wrap to 4294967295.
        if (read < (long long)std::numeric_limits<T>::min() || read > (long long)std::numeric_limits<T>::max())
            return false;
        value = (T)read;
        return true;
    }
}

// Three results: 1 when a number was read, 0 when there is no text at the path, -1 when the text
// is malformed and has been logged. The value changes only on 1, so callers can preload a default
// and treat just a negative result as failure.
template <class T>
s32 ReadBudgetNumber(const oxXMLElement* element, const char* path, T& value, const char* file, const char* kind)
{
    const char* text = BudgetTextAt(element, path);
    if (!text)
        return 0;
    if (ParseBudgetNumber(text, value))
        return 1;
    OX_ERROR(kAccountModule, "Budget file <%s>: <%s> holds <%s>, which is not %s", file ? file : "", path, text, kind);
    return -1;
}

oxFixedString TrimmedName(const char* text)
{
    // Blanks inside the name are kept: " Land Tax " becomes "Land Tax". Null text gives an empty
    // name.
    const char* start = BudgetSkipBlanks(text ? text : "");
    size_t length = std::strlen(start);
    while (length > 0 && (start[length - 1] == ' ' || start[length - 1] == '\t' || start[length - 1] == '\r' ||
                          start[length - 1] == '\n'))
        --length;
    return oxFixedString(std::string(start, length).c_str());
}

// One category as the design file declares it, before the account keeps it.
struct scCategoryDecl
{
    oxFixedString m_Name;
    scEBudgetCategory m_eType;
    // Points into the XML document, so a declaration is usable only while that document is alive.
    const oxXMLElement* m_pElement;
};
} // namespace

s32 scReadBudgetValue(const oxXMLElement* element, const char* path, f64& value, const char* file)
{
    return ReadBudgetNumber(element, path, value, file, "a finite number");
}
s32 scReadBudgetValue(const oxXMLElement* element, const char* path, f32& value, const char* file)
{
    return ReadBudgetNumber(element, path, value, file, "a finite 32-bit number");
}
s32 scReadBudgetValue(const oxXMLElement* element, const char* path, u32& value, const char* file)
{
    return ReadBudgetNumber(element, path, value, file, "an unsigned 32-bit integer");
}
s32 scReadBudgetValue(const oxXMLElement* element, const char* path, s32& value, const char* file)
{
    return ReadBudgetNumber(element, path, value, file, "a signed 32-bit integer");
}

// Unlike the readers above, this logs nothing; on failure the value is left alone.
bool scParseBudgetNumber(const char* text, f32& value) { return text && ParseBudgetNumber(text, value); }

scBudgetAccount::scBudgetAccount() = default;
scBudgetAccount::scBudgetAccount(const oxFixedString& name) : m_Name(name) {}
scBudgetAccount::~scBudgetAccount() { DestroyCategories(); }

void scBudgetAccount::DestroyCategories()
{
    // Matches the OX_NEW in FindOrCreateCategory. Pointers handed out by the Find methods are dead
    // after this.
    for (scBudgetCategory* category : m_vCategories)
        OX_DELETE(category);
    m_vCategories.clear();
}

oxString scBudgetAccount::GetDesignPath() const
{
    const char* name = m_Name.c_str();
    // The name becomes a file name, so an empty one, or one holding a slash, a backslash or "..",
    // gives an empty path, which Init reports as a failure. "City" gives the design folder
    // followed by "City.xml".
    if (!*name || std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, ".."))
        return oxString();
    oxString path(s_szDesignFolder);
    path += name;
    path += ".xml";
    return path;
}

bool scBudgetAccount::Init()
{
    const oxString path = GetDesignPath();
    if (path.IsEmpty())
    {
        OX_ASSERT_TEXT(false, kAccountModule, "m_ptrProto.get()",
                       "scBudgetAccount::Init: prototype not valid for Account %s", m_Name.c_str());
        return false;
    }
    OX_ASSERT_TEXT(oxFileFunc::FileExist(path, oxFile::E_INSTALL), kAccountModule,
                   "oxFileFunc::FileExist( strPath, oxFile::E_INSTALL)", "scBudgetAccount::Init: %s is missing",
                   path.c_str());
    std::shared_ptr<oxXML> document;
    // With a bank the document comes from there; otherwise the account loads its own. Both end in
    // a shared pointer, so the code below need not know which.
    if (cbXMLBank::s_HasInstance())
        document = cbXMLBank::s_GetInstance()->GetXML(path.c_str(), true);
    else
    {
        document = std::make_shared<oxXML>();
        // A failed load is turned into null so that the single test below covers both sources.
        if (!document->LoadFromFile(path.c_str()))
            document.reset();
    }
    if (!document)
    {
        OX_ASSERT_TEXT(false, kAccountModule, "m_ptrProto.get()",
                       "scBudgetAccount::Init: prototype not valid for Account %s", m_Name.c_str());
        return false;
    }
    const oxXMLElement* root = document->GetFirstChild();
    if (!root)
    {
        OX_ASSERT_TEXT(false, kAccountModule, "pBudgetNode",
                       "scBudgetAccount::Init: prototype not valid for Account %s node Budget is missing",
                       m_Name.c_str());
        return false;
    }

    // Everything is read and checked before the account keeps any of it.
    f64 initialMoney = m_dInitialMoney;
    // The local starts from the present initial money, so a file without a Money element keeps it;
    // malformed text ends Init.
    if (scReadBudgetValue(root, "Money", initialMoney, path.c_str()) < 0)
        return false;
    oxVector<scCategoryDecl> declared;
    if (const oxXMLElement* categories = root->FindPath("Categories"))
    {
        mpPropertySet<scBudgetCategory>* set = sbGetClassPropertySet<scBudgetCategory>();
        for (const oxXMLElement* child = categories->GetFirstChild(); child; child = child->GetNextSibling())
        {
            // Elements with other names are passed over, and "category" in any case is accepted.
            if (strcasecmp(child->GetName(), "Category") != 0)
                continue;
            const oxFixedString name = TrimmedName(child->GetData());
            // The properties are read into a throwaway category, so a bad Type is found before the
            // account has changed.
            scBudgetCategory probe(name);
            const bool read = set && sbReadPropertiesXML(set->GetRoot(), &probe, child, true);
            // An unset type becomes -1 and fails the range test below together with unknown
            // values.
            const s32 type = probe.GetType().IsValid() ? probe.GetType().GetValue() : -1;
            if (!read || type < 0 || type >= scEBudgetCategory_COUNT)
            {
                OX_ERROR(kAccountModule,
                         "Budget file <%s>: category <%s> needs a Type among INCOME, EXPENSE, DIRECTINCOME and "
                         "DIRECTEXPENSE",
                         path.c_str(), name.c_str());
                return false;
            }
            declared.push_back(scCategoryDecl{name, (scEBudgetCategory)type, child});
        }
    }

    // From here on the members change. Holding the document also keeps the declared elements valid
    // for the loop below.
    m_ptrProto = document;
    m_dInitialMoney = initialMoney;
    for (const scCategoryDecl& decl : declared)
    {
        // A name declared twice, or already present from an earlier Init, ends up in the same
        // category, and the last Type read wins.
        scBudgetCategory& category = FindOrCreateCategory(decl.m_Name);
        category.SetType(decl.m_eType);
        category.LoadSubCategories(*decl.m_pElement);
    }
    return LoadProto();
}

void scBudgetAccount::ComputeBalance(scCoBudgetAgent& agent)
{
    // Clears the four figures of the agent's current turn; no member of the account is touched.
    scBudgetAgentTurn& turn = agent.GetCurrentTurn();
    turn.m_dDeduction = 0.0;
    turn.m_dTaxes = 0.0;
    turn.m_dSubsidy = 0.0;
    turn.m_dNetBalance = 0.0;
}

void scBudgetAccount::ResetTurn()
{
    // Money, the cash flow samples and their average are left alone, so a reset does not lose what
    // ApplyTurnCashFlow still has to apply.
    m_dIncome = 0.0;
    m_dExpense = 0.0;
    m_dCashFlow = 0.0;
    for (scBudgetCategory* category : m_vCategories)
        category->ResetValues();
}

void scBudgetAccount::ApplyTurnCashFlow()
{
    // Takes the newest sample out and adds the mean of the others to the money. Samples 10, 20 and
    // 60 add (10 + 20) / 2 = 15 and leave 60 in the list. A lone sample adds nothing and is simply
    // carried over.
    f64 last = 0.0;
    if (!m_vCashFlowSamples.empty())
    {
        last = m_vCashFlowSamples.back();
        m_vCashFlowSamples.pop_back();
    }
    // Tested again after the pop, since the division below needs at least one sample.
    if (!m_vCashFlowSamples.empty())
    {
        f64 sum = 0.0;
        for (f64 sample : m_vCashFlowSamples)
            sum += sample;
        m_dMoney += sum / (f64)m_vCashFlowSamples.size();
    }
    // The list leaves here with exactly one sample: the one carried over, or 0 if there was none.
    // It will count in the next turn's mean.
    m_vCashFlowSamples.clear();
    m_vCashFlowSamples.push_back(last);
}

void scBudgetAccount::SetTurnTotals(f64 income, f64 expense, f64 cashFlow)
{
    m_dIncome = income;
    m_dExpense = expense;
    m_dCashFlow = cashFlow;
}

void scBudgetAccount::AddCashFlowSample(f64 cashFlow)
{
    // Pushed before the division, so the size is never 0. The average includes a sample carried
    // over from the last turn: 60 carried and 30 added give 45. It also includes the newest
    // sample, which ApplyTurnCashFlow holds back, so the two means can differ.
    m_vCashFlowSamples.push_back(cashFlow);
    f64 sum = 0.0;
    for (f64 sample : m_vCashFlowSamples)
        sum += sample;
    m_dAvgCashFlowThisTurn = sum / (f64)m_vCashFlowSamples.size();
}

scBudgetCategory* scBudgetAccount::FindCategory(const oxFixedString& name) const
{
    for (scBudgetCategory* category : m_vCategories)
        if (category->GetName() == name)
            return category;
    return nullptr;
}

scBudgetCategory* scBudgetAccount::FindCategoryByText(const char* text) const
{
    // Null is searched as an empty name, as strcasecmp must not be given null.
    const char* wanted = text ? text : "";
    for (scBudgetCategory* category : m_vCategories)
        if (strcasecmp(category->GetName().c_str(), wanted) == 0)
            return category;
    return nullptr;
}

scBudgetCategory& scBudgetAccount::FindOrCreateCategory(const oxFixedString& name)
{
    if (scBudgetCategory* category = FindCategory(name))
        return *category;
    // Each category is allocated on its own and the vector holds pointers, so the returned
    // reference stays valid when the vector grows.
    scBudgetCategory* category = OX_NEW(kAccountPool) scBudgetCategory(name);
    m_vCategories.push_back(category);
    return *category;
}

void scBudgetAccount::SetLine(const oxFixedString& category, const oxFixedString& subCategory, f64 value)
{
    // An unknown category is ignored: writing a line does not create its category.
    if (scBudgetCategory* found = FindCategory(category))
        found->SetValue(subCategory, value);
}

f64 scBudgetAccount::GetLine(const oxFixedString& category, const oxFixedString& subCategory) const
{
    const scBudgetCategory* found = FindCategory(category);
    if (!found)
        return 0.0;
    // An empty subcategory asks for the category's total, not for the line stored under the empty
    // name.
    return subCategory.IsEmpty() ? found->GetTotal() : found->GetValue(subCategory);
}

void scBudgetAccount::AddToLine(const oxFixedString& category, const oxFixedString& subCategory, f64 amount)
{
    // Each line adds to its own amount: the empty line does not take in its siblings'.
    scBudgetCategory* found = FindCategory(category);
    // Nothing happens unless both the category and the line exist; neither is created here.
    if (scBudgetSubCategory* sub = found ? found->FindSubCategory(subCategory) : nullptr)
        sub->m_dValue += amount;
}

f64 scBudgetAccount::GetLineByText(const char* category, const char* subCategory) const
{
    const scBudgetCategory* found = FindCategoryByText(category);
    if (!found)
        return 0.0;
    // Follows the same rule as GetLine, with null counting as empty.
    return (!subCategory || !*subCategory) ? found->GetTotal() : found->GetValueByText(subCategory);
}

f64 scBudgetAccount::GetTotalOfType(scEBudgetCategory type) const
{
    // Stays 0 when no category has the type.
    f64 total = 0.0;
    for (const scBudgetCategory* category : m_vCategories)
        if (category->IsOfType(type))
            total += category->GetTotal();
    return total;
}

void scBudgetAccount::GetNamesOfType(scEBudgetCategory type, oxVector<oxFixedString>& out) const
{
    // Names are appended in category order and the output is not cleared first, so callers can
    // gather several types in one list.
    for (const scBudgetCategory* category : m_vCategories)
        if (category->IsOfType(type))
            out.push_back(category->GetName());
}

void scBudgetAccount::GetSubCategoryNames(const oxFixedString& category, oxVector<oxFixedString>& out) const
{
    // An unknown category leaves the output as it was.
    if (const scBudgetCategory* found = FindCategory(category))
        found->GetSubCategoryNames(out);
}
