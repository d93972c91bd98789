/*
 * Publishes a reputation bonus as a read-only property and stores it in a versioned save chunk.
 */
#include "scBonus.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxStreamIO.h"

MP_IMPLEMENT_PROPERTY_SET(scBonus)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scBonus, GetProperties)

void scBonus::s_FillPropertySet(mpPropertySet<scBonus>& set)
{
    set.AddVariable("BonusReputation", &scBonus::m_fBonusReputation, mpEFlag_READONLY);
}

scBonus::~scBonus() = default;

bool scBonus::Serialize(oxStreamIO& stream, cbSave* save)
{
    (void)save;
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // The stream works on a local copy, so a failed read leaves the member as it was.
    f32 bonus = m_fBonusReputation;
    if (stream.SerializeF32(bonus) != 1)
        return false;
    m_fBonusReputation = bonus;
    return true;
}
