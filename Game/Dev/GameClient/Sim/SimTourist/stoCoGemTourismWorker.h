#pragma once
// A tourism worker: an entity of its own whose only state is its worker type, 1 to 4,
// read from the GEMTOURISMWORKER section of its design file.
#include "ceComponent.h"
#include "cePrototypeSection.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

class stoPsGemTourismWorker : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(stoPsGemTourismWorker)
public:
    enum : s32
    {
        E_SECTION_TYPE = 28, // sbEPrototypeSection_GEMTOURISMWORKER
    };
    static constexpr u16 E_CHUNK_VERSION = 1;

    stoPsGemTourismWorker();
    ~stoPsGemTourismWorker() override;

    // Reads "TypeID"; a missing or unreadable one is logged and answers false.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // Chunk of version 1: TypeID. False, with an Error, for a damaged or newer chunk.
    bool Serialize(oxStreamIO& stream);

    u32 m_uTypeId = 0;
};

class stoCoGemTourismWorker : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 65, // STOCOGEMTOURISMWORKER
    };
    static constexpr u16 E_CHUNK_VERSION = 1;

    stoCoGemTourismWorker();
    ~stoCoGemTourismWorker() override;

    // "TypeID" (read-only), then the section's paths.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<stoCoGemTourismWorker>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoCoGemTourismWorker>& set);
    static mpPropertySet<stoCoGemTourismWorker>* ms_pPropertySet;

    // Keeps the GEMTOURISMWORKER section and copies its type.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // A worker still listed by a tourism set leaves it.
    bool OnDestroy() override;
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    u32 GetTypeId() const { return m_uTypeId; }
    const stoPsGemTourismWorker* GetSection() const { return m_pSection; }

    u32 m_uTypeId = 0;

private:
    stoPsGemTourismWorker* m_pSection = nullptr;
};
