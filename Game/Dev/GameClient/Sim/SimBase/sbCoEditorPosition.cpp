/*
 * Keeps an edited element's matrix relative to its parent and derives world matrices on demand by
 * walking the parent chain, so moving a parent carries its children without touching them. Setters
 * write the local matrix and then announce the move through the grid manager; validating copies
 * that matrix and passes it to the editor display's hook. World reads multiply by the parent
 * matrix, and world writes apply its inverse.
 */
#include "sbCoEditorPosition.h"

#include "cbSave.h"
#include "ceEntity.h"
#include "mmTransform.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"
#include "sbSimLinks.h"
#include "sltCoEditableData.h"

namespace
{
// Deeper than any editor nesting: a chain of parents this long has a loop.
constexpr u32 k_MaxParentDepth = 256;

sltCoEditableData* EditableDataOf(ceEntity* entity)
{
    return entity ? static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))
                  : nullptr;
}
} // namespace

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
    m_oLocal.SetScale(P3f(1.0f, 1.0f, 1.0f));
    return true;
}

void sbCoEditorPosition::OnEnable(bool enable)
{
    if (enable)
    {
        // Validation comes before the announcement, so listeners to the move already find a
        // validated matrix.
        if (!m_bValidated)
            Validate();
        NotifyMoved();
    }
    else
        Validate();
}

sbCoEditorPosition* sbCoEditorPosition::GetParentPosition() const
{
    const sltCoEditableData* data = EditableDataOf(GetEntity());
    ceEntity* parent = data ? data->GetParentElement() : nullptr;
    return parent ? static_cast<sbCoEditorPosition*>(parent->GetComponent(E_COMPONENT_TYPE)) : nullptr;
}

void sbCoEditorPosition::GetParentMatrix(mmMatrix44& out) const
{
    out.SetIdentity();
    u32 depth = 0;
    for (const sbCoEditorPosition* parent = GetParentPosition(); parent; parent = parent->GetParentPosition())
    {
        // The limit is passed on the 257th parent; the partial product is then dropped for
        // identity.
        if (++depth > k_MaxParentDepth)
        {
            OX_ERROR("SimBase", "[sbCoEditorPosition] the parents of an editor element form a loop; "
                                "its parent matrix is taken as identity");
            out.SetIdentity();
            return;
        }
        // Each parent's local matrix applies after those of the elements below it.
        mmMatrix44::Multiply(out, parent->m_oLocal, out);
    }
}

void sbCoEditorPosition::GetMatrix(mmMatrix44& out, bool local) const
{
    if (local)
    {
        out = m_oLocal;
        return;
    }
    mmMatrix44 parent;
    GetParentMatrix(parent);
    mmMatrix44::Multiply(out, parent, m_oLocal);
}

void sbCoEditorPosition::GetSavedTransform(mmMatrix44& out, bool local) const
{
    mmMatrix44 saved(true);
    if (m_bSaved)
        saved = m_oSaved;
    if (local)
    {
        out = saved;
        return;
    }
    mmMatrix44 parent;
    GetParentMatrix(parent);
    mmMatrix44::Multiply(out, parent, saved);
}

void sbCoEditorPosition::RestoreSavedTransform()
{
    if (!m_bSaved)
        return;
    m_oLocal = m_oSaved;
    m_bSaved = false;
}

void sbCoEditorPosition::GetValidatedMatrix(mmMatrix44& out, bool local) const
{
    if (local)
    {
        out = m_oValidated;
        return;
    }
    mmMatrix44 parent;
    GetParentMatrix(parent);
    mmMatrix44::Multiply(out, parent, m_oValidated);
}

void sbCoEditorPosition::SetMatrix(const mmMatrix44& matrix, bool local)
{
    if (local)
        m_oLocal = matrix;
    else
    {
        // World = parent * local, so local = inverse(parent) * world. With a parent shifted by
        // (10, 0, 0) and a requested world place of (12, 0, 0), the local translation becomes (2,
        // 0, 0). The early return leaves m_oLocal as it was and announces nothing.
        mmMatrix44 inverse;
        GetParentMatrix(inverse);
        if (!inverse.Invert())
        {
            OX_ERROR("SimBase", "[sbCoEditorPosition] the parent element's matrix cannot be inverted; "
                                "the element keeps its place");
            return;
        }
        mmMatrix44::Multiply(m_oLocal, inverse, matrix);
    }
    NotifyMoved();
}

void sbCoEditorPosition::SetPosition(const P3f& position)
{
    m_oLocal.SetTranslation(position);
    NotifyMoved();
}

void sbCoEditorPosition::Validate()
{
    // Copy and flag are set before the hook is looked up, so the element counts as validated even
    // when no display hook is set or the entity has no editable data.
    m_oValidated = m_oLocal;
    m_bValidated = true;
    const sbSimLinks::EditorNodeTransformFn placeNode = sbSimLinks::s_Get().m_pfnEditorNodeTransform;
    ceEntity* entity = GetEntity();
    if (!placeNode || !EditableDataOf(entity))
        return;
    mmTransform transform;
    transform.SetIdentity();
    transform.SetFromMatrix(m_oLocal);
    placeNode(entity, transform);
}

void sbCoEditorPosition::NotifyMoved()
{
    sbGridManager* grid = sbGridManager::s_FindInstance();
    // A listener that moves the element during FireMove comes back here with the flag set and
    // returns, which stops the recursion. Its change still stays in m_oLocal, which the move
    // context points at.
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
    // The stream call stands to the left of &&, so each value is still read or written after an
    // earlier failure and the field order holds.
    for (f32& v : m_oLocal.m)
        complete = stream.SerializeF32(v) == 1 && complete;
    for (f32& v : m_oValidated.m)
        complete = stream.SerializeF32(v) == 1 && complete;
    u8 validated = m_bValidated ? 1 : 0;
    complete = stream.SerializeU8(validated) == 1 && complete;
    m_bValidated = validated != 0;
    return complete;
}
