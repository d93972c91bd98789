/*
 * Puts one landscape stroke into the edition history as a command that can be undone. Init fetches
 * the stroke's record from the current cursor, and Do and Undo call the same Apply on it with
 * opposite flags. Duplicate hands the record on to its copy, while a command from Clone starts
 * without one and needs Init.
 */
#include "vcmCommandLandscapeEdition.h"

#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "v3CursorLandscape.h"
#include "vcmEditionAccess.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandLandscapeEdition, vcmCommandEdition)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandLandscapeEdition)

namespace
{
constexpr const char* kLandscapeModule = "COMMAND";
} // namespace

// No property is registered, so the stroke does not travel with the property set; Do and Undo
// therefore have to cope with a null m_pEdit.
void vcmCommandLandscapeEdition::s_FillPropertySet(mpPropertySet<vcmCommandLandscapeEdition>&) {}

vcmCommandLandscapeEdition::vcmCommandLandscapeEdition(ccmCommandDesc* desc, bool record)
    : vcmCommandEdition(desc, record)
{}

vcmCommandLandscapeEdition::~vcmCommandLandscapeEdition() = default;

ccmCommand* vcmCommandLandscapeEdition::Clone() { return OX_NEW(E_POOL) vcmCommandLandscapeEdition(m_pDesc, true); }

bool vcmCommandLandscapeEdition::Init(const oxString*, const oxString*)
{
    // The cast gives null for another kind of cursor and for no cursor at all, so both end in the
    // error below.
    const auto* cursor = dynamic_cast<const v3CursorLandscape*>(vcmEditionCursor());
    m_pEdit = cursor ? cursor->GetLastEdit() : ledEditRecordPtr();
    if (!m_pEdit)
    {
        OX_ERROR(kLandscapeModule, "[vcmCommandLandscapeEdition] : the current cursor holds no landscape stroke");
        return false;
    }
    return true;
}

vcmCommandEdition* vcmCommandLandscapeEdition::Duplicate()
{
    auto* copy = OX_NEW(E_POOL) vcmCommandLandscapeEdition(m_pDesc, true);
    copy->CopyEditionFields(*this);
    copy->m_pEdit = m_pEdit;
    return copy;
}

bool vcmCommandLandscapeEdition::Do()
{
    if (!m_pEdit)
    {
        OX_WARNING(kLandscapeModule,
                   "[vcmCommandLandscapeEdition] : a replayed edition has no stroke; nothing changes");
        return true;
    }
    // False gives the stroke, true takes it back.
    m_pEdit->Apply(false);
    return true;
}

bool vcmCommandLandscapeEdition::Undo()
{
    if (!m_pEdit)
    {
        OX_WARNING(kLandscapeModule,
                   "[vcmCommandLandscapeEdition] : a replayed edition has no stroke; nothing changes");
        return true;
    }
    m_pEdit->Apply(true);
    return true;
}
