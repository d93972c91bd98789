#pragma once
// Prototype section GEMTOURISMJOBPROVIDER: the jobs a tourism building offers per
// worker type, and how many of each it hires by itself once it works.
#include "cePrototypeSection.h"
#include "oxVector.h"

class mpBaseVariable;
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class oxStreamIO;

// The jobs of one worker type in the design file.
struct stoGemTourismJobType
{
    static constexpr u16 E_CHUNK_VERSION = 2;

    // "TypeID", "MaxJobs", "Auto" (read-only).
    mpIterator& GetProperties(mpIterator& out);
    mpProperty* GetProperty(const char* name);
    static mpPropertySet<stoGemTourismJobType>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoGemTourismJobType>& set);
    static mpPropertySet<stoGemTourismJobType>* ms_pPropertySet;

    // Chunk of version 2: Auto (from 2), TypeID, MaxJobs. False, with an Error, for a
    // chunk that is damaged, cut off or newer.
    bool Serialize(oxStreamIO& stream);

    u32 m_uTypeId = 0;
    u32 m_uMaxJobs = 0;
    u32 m_uAuto = 0;
};

class stoPsGemTourismJobProvider : public cePrototypeSection
{
public:
    enum : s32
    {
        E_SECTION_TYPE = 27, // sbEPrototypeSection_GEMTOURISMJOBPROVIDER
        E_WORKER_TYPES = 4,
    };
    static constexpr u16 E_CHUNK_VERSION = 1;

    stoPsGemTourismJobProvider();
    ~stoPsGemTourismJobProvider() override;

    // "GemTourismJobProviderProto/Type1" to "…/Type4": the job types read, nothing past the last.
    CE_DECLARE_SECTION_PROPERTIES(stoPsGemTourismJobProvider)

public:
    // Reads "Types/Type1", "Types/Type2", … until the first missing node; a type
    // without a readable "MaxJobs" is logged and ends the reading.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // The job type count, then each record's chunk; reading stops at the first
    // damaged record (the records read so far stay).
    bool Serialize(oxStreamIO& stream);

    const oxVector<stoGemTourismJobType>& GetJobs() const { return m_voJobs; }

    oxVector<stoGemTourismJobType> m_voJobs;
};
