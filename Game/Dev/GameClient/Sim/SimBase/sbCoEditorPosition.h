#pragma once
// Where an element edited in the in-game editor stands: a matrix relative to
// its parent element and a validated copy. Changes are announced on the move
// signal, once even when a listener moves it again.
#include "ceComponent.h"
#include "mmMatrix44.h"

class sbCoEditorPosition : public ceComponent
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };
    enum : s32
    {
        E_COMPONENT_TYPE = 12, // SBCOEDITORPOSITION
    };

    sbCoEditorPosition();
    ~sbCoEditorPosition() override;

    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override { return true; }
    // Enabled: validated when it was not, then announced; disabled: validated.
    void OnEnable(bool enable) override;
    // The local matrix, the validated matrix, the validated flag.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    virtual void CopyTranslation(P3f& out) const { out = m_oLocal.GetTranslation(); }

    void GetMatrix(mmMatrix44& out, bool local) const;
    void GetValidatedMatrix(mmMatrix44& out, bool local) const;
    // Identity until editable data give the element a parent.
    void GetParentMatrix(mmMatrix44& out) const;
    void SetMatrix(const mmMatrix44& matrix, bool local);
    void SetPosition(const P3f& position);
    void Validate();
    bool IsValidated() const { return m_bValidated; }
    void NotifyMoved();

private:
    mmMatrix44 m_oLocal;
    mmMatrix44 m_oValidated;
    bool m_bValidated = true;
    bool m_bNotifying = false;
};
