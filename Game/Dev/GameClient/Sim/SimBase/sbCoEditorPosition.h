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

    // The local matrix at identity, its axes of length 1.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override { return true; }
    // Enabled: validated when it was not, then announced; disabled: validated.
    void OnEnable(bool enable) override;
    // The local matrix, the validated matrix, the validated flag.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    virtual void CopyTranslation(P3f& out) const { out = m_oLocal.GetTranslation(); }

    // Not local: in the world, the local matrix applied first, then the parent's
    // world matrix.
    void GetMatrix(mmMatrix44& out, bool local) const;
    void GetValidatedMatrix(mmMatrix44& out, bool local) const;
    // The world matrix of the parent element (the element the entity's editable
    // data hangs under) when it has an editor position, up the chain of
    // parents; identity otherwise.
    void GetParentMatrix(mmMatrix44& out) const;
    // Not local: the world matrix is brought into the parent's frame first (kept
    // unchanged, and reported, when the parent's matrix cannot be inverted).
    void SetMatrix(const mmMatrix44& matrix, bool local);
    void SetPosition(const P3f& position);
    // The validated copy takes the local matrix; the element's scene node (through
    // the editor display) takes its position, rotation and scale.
    void Validate();
    bool IsValidated() const { return m_bValidated; }
    void NotifyMoved();

    // The parent element's editor position; null without one.
    sbCoEditorPosition* GetParentPosition() const;

    // A copy of the local matrix set aside while an edit may still be given up.
    void SaveTransform()
    {
        m_oSaved = m_oLocal;
        m_bSaved = true;
    }
    bool HasSavedTransform() const { return m_bSaved; }
    // The copy (identity when none), relative to the parent when local, else in the world.
    void GetSavedTransform(mmMatrix44& out, bool local) const;
    // The copy back as the local matrix, and forgotten; nothing without one.
    void RestoreSavedTransform();
    void ClearSavedTransform() { m_bSaved = false; }

private:
    mmMatrix44 m_oLocal;
    mmMatrix44 m_oValidated;
    bool m_bValidated = true;
    bool m_bNotifying = false;
    mmMatrix44 m_oSaved{true};
    bool m_bSaved = false;
};
