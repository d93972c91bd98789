#pragma once
// Prototype section JOBPROVIDER: the jobs a workplace offers to each culture,
// their attractivity to each culture, the culture they are mainly for, and the
// salary mass the budget computes once.
#include "cePrototypeSection.h"
#include "oxVector.h"
#include "scuCultureValueTable.h"

class sczPsJobProvider : public cePrototypeSection
{
public:
    enum : s32
    {
        E_SECTION_TYPE = 3, // sbEPrototypeSection_JOBPROVIDER
        E_CHUNK_VERSION = 1,
    };

    sczPsJobProvider();
    ~sczPsJobProvider() override;

    // Reads JobProvider/MaxJobPerCulture and JobProvider/JobAttractivityPerCulture
    // (tables first grown to the culture count); false when the attractivities are
    // missing or name an unknown culture.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // Version 1: total, main culture and the two tables; version 0: the property tree.
    // A chunk whose counts it cannot hold fails, reported.
    bool Serialize(oxStreamIO& stream) override;

    u32 GetMaxJob() const { return m_uMaxJob; }
    // 0 is reported, and stored.
    void SetMaxJob(u32 maxJob);
    // 0 (after a report) for an index outside the table.
    u32 GetMaxJobByCulture(u32 culture) const;
    u32 GetMaxJobByRichness(u32 richness) const;
    f32 GetJobAttractivityByCulture(u32 culture) const;
    const oxVector<u32>& GetMaxJobValues() const { return m_oMaxJobValues.GetValues(); }
    u32 GetMainCultureIndex() const { return m_uMainCultureIndex; }
    f64 GetCachedSalary() const { return m_fCachedSalary; }
    void SetCachedSalary(f64 salary) { m_fCachedSalary = salary; }

    // The first culture of the largest positive attractivity; when that is 0, the
    // first of the largest job count.
    void ChooseMainCulture();

    const scuCultureValueTableU32& GetMaxJobTable() const { return m_oMaxJobValues; }
    const scuCultureValueTableF32& GetAttractivityTable() const { return m_oAttractivity; }
    scuCultureValueTableU32& GetMaxJobTable() { return m_oMaxJobValues; }
    scuCultureValueTableF32& GetAttractivityTable() { return m_oAttractivity; }

private:
    bool ReadMaxJobTable(oxXMLElement* root);
    bool ReadAttractivityTable(oxXMLElement* root);
    u32 SumMaxJob() const;
    void CheckMaxJobSize() const;

    u32 m_uMaxJob = 0;
    u32 m_uMainCultureIndex = 0;
    scuCultureValueTableU32 m_oMaxJobValues;
    scuCultureValueTableF32 m_oAttractivity;
    f64 m_fCachedSalary = -1.0;
};
