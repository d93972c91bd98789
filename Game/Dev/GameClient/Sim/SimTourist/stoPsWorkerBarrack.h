#pragma once
// Prototype section WORKERBARRACK: the places of a barrack design per worker type.
#include "cePrototypeSection.h"
#include "oxVector.h"

class mpBaseVariable;
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class oxStreamIO;

// The places of one worker type in the design file.
struct stoBarrackTypeProto
{
    static constexpr u16 E_CHUNK_VERSION = 1;

    stoBarrackTypeProto(u32 typeId = 0, u32 maxWorkers = 0) : m_uTypeId(typeId), m_uMaxWorkers(maxWorkers) {}
    stoBarrackTypeProto(const stoBarrackTypeProto&) = default;
    stoBarrackTypeProto& operator=(const stoBarrackTypeProto&) = default;
    virtual ~stoBarrackTypeProto();

    // "TypeID" and "MaxWorkers" (read-only).
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);
    static mpPropertySet<stoBarrackTypeProto>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoBarrackTypeProto>& set);
    static mpPropertySet<stoBarrackTypeProto>* ms_pPropertySet;

    // Chunk of version 1: TypeID, MaxWorkers. False, with an Error, for a chunk that
    // is damaged, cut off or newer.
    virtual bool Serialize(oxStreamIO& stream);

    u32 m_uTypeId = 0;
    u32 m_uMaxWorkers = 0;
};

class stoPsWorkerBarrack : public cePrototypeSection
{
public:
    enum : s32
    {
        E_SECTION_TYPE = 26, // sbEPrototypeSection_WORKERBARRACK
    };
    static constexpr u16 E_CHUNK_VERSION = 1;

    stoPsWorkerBarrack();
    ~stoPsWorkerBarrack() override;

    // "BarrackProto/Type1" to "BarrackProto/Type4": the types read, nothing past the last.
    CE_DECLARE_SECTION_PROPERTIES(stoPsWorkerBarrack)

public:
    // Reads "Types/Type1", "Types/Type2", … until the first missing node. False
    // without a type 1 node, and (logged) at a type without a readable "MaxWorkers",
    // the types before it kept.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // The type count, then each record's chunk; reading stops at the first damaged record.
    bool Serialize(oxStreamIO& stream);

    const oxVector<stoBarrackTypeProto>& GetTypes() const { return m_vTypes; }

    oxVector<stoBarrackTypeProto> m_vTypes;
};
