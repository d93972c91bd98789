#pragma once
// The culture component: the culture index of its entity (set only by loading a
// saved component) and the CULTURE section of its prototype.
#include "ceComponent.h"
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class scuPsCulture;
template <class Class>
class mpPropertySet;

class scuCoCulture : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 9, // SCUCOCULTURE
        E_CHUNK_VERSION = 1,
    };

    scuCoCulture();
    ~scuCoCulture() override;

    // "Culture": read-only, written through a setter that keeps the value.
    static mpPropertySet<scuCoCulture>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<scuCoCulture>& set);
    static mpPropertySet<scuCoCulture>* ms_pPropertySet;
    mpIterator& GetIterator(mpIterator& out);
    mpProperty* GetProperty(const char* path);

    // Keeps the prototype's CULTURE section, or the pool's default one.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Forgets the section; the culture index stays.
    bool OnDestroy() override;
    // A chunk of version 1 holding the culture index (version 0: nothing).
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    u32 GetCulture() const { return m_uCulture; }
    scuPsCulture* GetSection() const { return m_pSection; }

private:
    void IgnoreCulture(u32) {}

    u32 m_uCulture = 0;
    scuPsCulture* m_pSection = nullptr;
};
