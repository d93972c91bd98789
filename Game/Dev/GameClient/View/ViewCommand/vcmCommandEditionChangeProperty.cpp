#include "vcmCommandEditionChangeProperty.h"

#include "ceEntity.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "vcmEditionAccess.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandEditionChangeProperty, vcmCommandEdition)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandEditionChangeProperty)

namespace
{
constexpr const char* kPropertyModule = "COMMAND";
constexpr const char* kPropertyCommand = "vcmCommandEditionChangeProperty";
} // namespace

void vcmCommandEditionChangeProperty::s_FillPropertySet(mpPropertySet<vcmCommandEditionChangeProperty>&) {}

vcmCommandEditionChangeProperty::vcmCommandEditionChangeProperty(ccmCommandDesc* desc, bool record)
    : vcmCommandEdition(desc, record)
{}

vcmCommandEditionChangeProperty::~vcmCommandEditionChangeProperty() = default;

ccmCommand* vcmCommandEditionChangeProperty::Clone()
{
    return OX_NEW(E_POOL) vcmCommandEditionChangeProperty(m_pDesc, true);
}

mpBaseVariable* vcmCommandEditionChangeProperty::s_FindVariable(ceEntity* entity, const char* path)
{
    if (!entity || !path || !*path)
        return nullptr;
    oxVector<mpIterator> iterators;
    entity->GetComponentIterators(iterators);
    for (mpIterator& iterator : iterators)
        if (iterator.GetPropertySet() && iterator.MoveToPath(path))
            if (mpBaseVariable* variable = iterator.GetVariable())
                return variable;
    return nullptr;
}

bool vcmCommandEditionChangeProperty::ReadProperty(ceEntity* entity, const char* path, oxString& out)
{
    out = "";
    mpBaseVariable* variable = s_FindVariable(entity, path);
    if (variable && variable->ToString(out))
        return true;
    out = "";
    return false;
}

bool vcmCommandEditionChangeProperty::WriteProperty(ceEntity* entity, const char* path, const oxString& text)
{
    mpBaseVariable* variable = s_FindVariable(entity, path);
    return variable && variable->FromString(text);
}

bool vcmCommandEditionChangeProperty::Init(const oxString* first, const oxString* second)
{
    vcmCommandEdition::Init(first, second);
    m_strPath = first ? *first : oxString();
    m_strValue = second ? *second : oxString();
    m_vSelection = vcmEditionSelection();
    m_vOldValues.assign(m_vSelection.size(), oxString());
    m_vWritable.assign(m_vSelection.size(), false);
    for (size_t i = 0; i < m_vSelection.size(); ++i)
    {
        mpBaseVariable* variable = s_FindVariable(m_vSelection[i], m_strPath.c_str());
        if (!variable)
            continue; // no component of this entity has the path
        if (!variable->ToString(m_vOldValues[i]))
            m_vOldValues[i] = "";
        // Scripts and command files name the path: a read-only value stays as it is.
        if (variable->HasFlag(mpEFlag_READONLY))
        {
            OX_ERROR(kPropertyModule,
                     "[%s] : the property <%s> of the selected entity %u is read-only; it is left as it is",
                     kPropertyCommand, m_strPath.c_str(), (u32)i);
            continue;
        }
        m_vWritable[i] = true;
    }
    m_bCaptured = true;
    return true;
}

vcmCommandEdition* vcmCommandEditionChangeProperty::Duplicate()
{
    auto* copy = OX_NEW(E_POOL) vcmCommandEditionChangeProperty(m_pDesc, true);
    copy->CopyEditionFields(*this);
    copy->m_strPath = m_strPath;
    copy->m_strValue = m_strValue;
    copy->m_vOldValues = m_vOldValues;
    copy->m_vSelection = m_vSelection;
    copy->m_vWritable = m_vWritable;
    copy->m_bCaptured = m_bCaptured;
    return copy;
}

void vcmCommandEditionChangeProperty::WriteAll(bool undo)
{
    if (!m_bCaptured)
    {
        OX_WARNING(kPropertyModule, "[%s] : a replayed edition has no entities; nothing changes", kPropertyCommand);
        return;
    }
    u32 gone = 0;
    for (size_t i = 0; i < m_vSelection.size(); ++i)
    {
        if (i >= m_vWritable.size() || !m_vWritable[i])
            continue;
        if (!vcmIsEntityAlive(m_vSelection[i]))
        {
            ++gone;
            continue;
        }
        const oxString& text = undo ? m_vOldValues[i] : m_strValue;
        if (!WriteProperty(m_vSelection[i], m_strPath.c_str(), text))
            OX_ERROR(kPropertyModule, "[%s] : the property <%s> of the selected entity %u refused the value <%s>",
                     kPropertyCommand, m_strPath.c_str(), (u32)i, text.c_str());
    }
    vcmWarnGoneEntities(kPropertyModule, kPropertyCommand, gone);
}

bool vcmCommandEditionChangeProperty::Do()
{
    WriteAll(false);
    return true;
}

bool vcmCommandEditionChangeProperty::Undo()
{
    WriteAll(true);
    return true;
}
