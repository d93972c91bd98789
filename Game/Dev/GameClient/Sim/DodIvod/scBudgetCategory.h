#pragma once
// One named group of lines of a budget account ("FIRMTAX", "UPKEEP", ...): its
// kind and its sub-categories, each a named amount of the current turn.
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "oxVector.h"

class cbSave;
class cbSerializeTag;
class mpIterator;
class mpProperty;
class oxStreamIO;
class oxXMLElement;
template <class Class>
class mpPropertySet;

// Files and scripts write the kinds without the prefix ("EXPENSE").
OX_ENUM(scEBudgetCategory, scEBudgetCategory_INCOME = 0, scEBudgetCategory_EXPENSE, scEBudgetCategory_DIRECTINCOME,
        scEBudgetCategory_DIRECTEXPENSE, scEBudgetCategory_COUNT)

struct scBudgetSubCategory
{
    oxFixedString m_Name;
    f64 m_dValue = 0.0;
};

// Owned by its account, which destroys it directly: nothing derives from it.
class scBudgetCategory final
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
        E_VALUE_CHUNK_VERSION = 2,
    };

    scBudgetCategory() = default;
    explicit scBudgetCategory(const oxFixedString& name) : m_Name(name) {}

    // "Type" (READONLY), the one property the design file sets.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<scBudgetCategory>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<scBudgetCategory>& set);
    static mpPropertySet<scBudgetCategory>* ms_pPropertySet;

    const oxFixedString& GetName() const { return m_Name; }
    void SetName(const oxFixedString& name) { m_Name = name; }
    const oxEnum<scEBudgetCategory>& GetType() const { return m_eType; }
    void SetType(scEBudgetCategory type) { m_eType = type; }
    // True only for a set kind equal to type (an unset kind is no kind, without a report).
    bool IsOfType(scEBudgetCategory type) const { return m_eType.IsValid() && m_eType == type; }
    const oxVector<scBudgetSubCategory>& GetSubCategories() const { return m_vSubCategories; }

    f64 GetTotal() const;
    void ResetValues();
    // By interned identity; pointers stay valid until the next sub-category is added.
    scBudgetSubCategory* FindSubCategory(const oxFixedString& name);
    const scBudgetSubCategory* FindSubCategory(const oxFixedString& name) const;
    // By text, without case.
    const scBudgetSubCategory* FindSubCategoryByText(const char* text) const;
    // Null, and nothing changed, when the sub-category does not exist.
    scBudgetSubCategory* SetValue(const oxFixedString& name, f64 value);
    f64 GetValue(const oxFixedString& name) const;
    f64 GetValueByText(const char* text) const;
    scBudgetSubCategory& FindOrAddSubCategory(const oxFixedString& name);
    // The "SubCategory" children of the category's element in order, then the empty one.
    void LoadSubCategories(const oxXMLElement& element);
    void GetSubCategoryNames(oxVector<oxFixedString>& out) const;

    // The amounts, matched by name; creates no sub-category. False on a damaged chunk
    // (reported), with every amount as it was.
    bool Serialize(oxStreamIO& stream, cbSave* save);

private:
    oxFixedString m_Name;
    oxEnum<scEBudgetCategory> m_eType;
    oxVector<scBudgetSubCategory> m_vSubCategories;
};

// The chunk can be read: its size is sound and its version no newer than current
// (a newer one was reported by the tag and is skipped).
bool scIsReadableChunk(cbSerializeTag& tag, u16 current);

// Names written as stored strings after a u32 count, or read into names. A count
// that the bytes left cannot hold is refused (reported with what), names untouched.
bool scSerializeNameList(oxStreamIO& stream, oxVector<oxFixedString>& names, const char* what);
