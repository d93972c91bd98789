#pragma once
// The budget agent of a firm: its bankrupt flag, which opens and closes the jobs
// of the job provider of its entity, and its workforce ratios (workers over the
// jobs offered, overall and per culture index), recomputed when the workforce
// changes.
#include "ceComponent.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

class scCoBudgetAgent : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 7, // SCCOBUDGETAGENT
    };

    scCoBudgetAgent();
    ~scCoBudgetAgent() override;

    // "BudgetAgent/BankruptFlag".
    static mpPropertySet<scCoBudgetAgent>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<scCoBudgetAgent>& set);
    static mpPropertySet<scCoBudgetAgent>* ms_pPropertySet;
    mpIterator& GetIterator(mpIterator& out);
    mpProperty* GetProperty(const char* path);

    u32 GetBankruptFlag() const { return m_uBankruptFlag; }
    bool IsBankrupt() const { return m_uBankruptFlag != 0; }
    // A change between bankrupt and not is told to the entity's job provider.
    void SetBankruptFlag(u32 flag);

    // Workers over the section's jobs of the entity's job provider, overall and per
    // culture index (0 for a culture offered no job); all 0 without a provider.
    void UpdateWorkforceRatios();
    f32 GetWorkforceRatio() const { return m_fWorkforceRatio; }
    const oxVector<f32>& GetWorkforceRatiosPerCulture() const { return m_vWorkforceRatioPerCulture; }
    // The mark the job provider clears after every change of its workers.
    void ClearWorkforceMark() { m_uWorkforceMark = 0; }
    void SetWorkforceMark(u32 mark) { m_uWorkforceMark = mark; }
    u32 GetWorkforceMark() const { return m_uWorkforceMark; }

private:
    u32 m_uBankruptFlag = 0;
    u32 m_uWorkforceMark = 0;
    f32 m_fWorkforceRatio = 0.0f;
    oxVector<f32> m_vWorkforceRatioPerCulture;
};
