#pragma once
// The building editor's component of the prototype being edited (EBCOEDITEDPROTOTYPE):
// its models, fundament, collision shape and transport-line size. Its values live
// only while the editor runs: a save holds none of them.
#include "ceComponent.h"
#include "mmPnt.h"
#include "oxString.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

class ebCoEditedPrototype : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 20, // EBCOEDITEDPROTOTYPE
    };

    ebCoEditedPrototype();
    ~ebCoEditedPrototype() override;

    // Nothing is read from the prototype at creation.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    void OnEnable(bool enable) override;
    // Writes and reads nothing; always true.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // The class property set bound to this component.
    mpIterator& GetProperties(mpIterator& out);
    mpProperty* GetProperty(const char* path);
    static mpPropertySet<ebCoEditedPrototype>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<ebCoEditedPrototype>& set);
    static mpPropertySet<ebCoEditedPrototype>* ms_pPropertySet;

    // "Display/Fundament/Use" and "EntityPosition/CollisionShape/Height": a write stores
    // the value and does nothing else.
    const bool& GetFundamentUse() const { return m_bFundamentUse; }
    void SetFundamentUse(bool use) { m_bFundamentUse = use; }
    f32 GetCollisionShapeHeight() const { return m_fCollisionShapeHeight; }
    void SetCollisionShapeHeight(f32 height) { m_fCollisionShapeHeight = height; }

    const oxString& GetDisplayModel() const { return m_strDisplayModel; }
    const oxString& GetPlaceholder() const { return m_strPlaceholder; }
    const P2f& GetCollisionShapeDimension() const { return m_vCollisionShapeDimension; }
    const P2f& GetTransportLineDimension() const { return m_vTransportLineDimension; }
    bool GetUndefinedAdjustHeight() const { return m_bUndefinedAdjustHeight; }
    const oxString& GetFundamentModel() const { return m_strFundamentModel; }

protected:
    oxString m_strDisplayModel;
    oxString m_strPlaceholder;
    P2f m_vCollisionShapeDimension{0.0f, 0.0f};
    f32 m_fCollisionShapeHeight = 0.0f;
    P2f m_vTransportLineDimension{0.0f, 0.0f};
    bool m_bUndefinedAdjustHeight = false;
    oxString m_strFundamentModel;
    bool m_bFundamentUse = false;
};
