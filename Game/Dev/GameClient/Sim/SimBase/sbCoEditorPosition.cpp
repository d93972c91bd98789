#include "sbCoEditorPosition.h"

#include "cbSave.h"
#include "oxStreamIO.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"

sbCoEditorPosition::sbCoEditorPosition()
{
    BindPool("SBCOEDITORPOSITION");
    m_oLocal.SetIdentity();
    m_oValidated.SetIdentity();
}

sbCoEditorPosition::~sbCoEditorPosition() = default;

bool sbCoEditorPosition::OnCreate(ceEntity*, ceEntityPrototype*)
{
    m_oLocal.SetIdentity();
    return true;
}

void sbCoEditorPosition::OnEnable(bool enable)
{
    if (enable)
    {
        if (!m_bValidated)
            Validate();
        NotifyMoved();
    }
    else
        Validate();
}

void sbCoEditorPosition::GetParentMatrix(mmMatrix44& out) const { out.SetIdentity(); }

void sbCoEditorPosition::GetMatrix(mmMatrix44& out, bool local) const
{
    // With the parent at identity the world matrix is the local one.
    out = m_oLocal;
    (void)local;
}

void sbCoEditorPosition::GetValidatedMatrix(mmMatrix44& out, bool local) const
{
    out = m_oValidated;
    (void)local;
}

void sbCoEditorPosition::SetMatrix(const mmMatrix44& matrix, bool)
{
    m_oLocal = matrix;
    NotifyMoved();
}

void sbCoEditorPosition::SetPosition(const P3f& position)
{
    m_oLocal.SetTranslation(position);
    NotifyMoved();
}

void sbCoEditorPosition::Validate()
{
    m_oValidated = m_oLocal;
    m_bValidated = true;
}

void sbCoEditorPosition::NotifyMoved()
{
    sbGridManager* grid = sbGridManager::s_FindInstance();
    if (!grid || m_bNotifying)
        return;
    m_bNotifying = true;
    sbMoveContext move;
    move.m_pMatrix = &m_oLocal;
    grid->FireMove(GetEntity(), move);
    m_bNotifying = false;
}

bool sbCoEditorPosition::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    bool complete = true;
    for (f32& v : m_oLocal.m)
        complete = stream.SerializeF32(v) == 1 && complete;
    for (f32& v : m_oValidated.m)
        complete = stream.SerializeF32(v) == 1 && complete;
    u8 validated = m_bValidated ? 1 : 0;
    complete = stream.SerializeU8(validated) == 1 && complete;
    m_bValidated = validated != 0;
    return complete;
}
