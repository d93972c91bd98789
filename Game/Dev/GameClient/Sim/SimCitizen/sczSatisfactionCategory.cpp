/*
 * Reads or writes one category as a versioned chunk of its own; a load that fails midway skips the
 * chunk through its tag and still returns false.
 */
#include "sczSatisfactionCategory.h"

#include "cbSave.h"
#include "oxStreamIO.h"

bool sczSatisfactionCategory::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const bool ok = m_Key.Serialize(stream) && stream.SerializeF32(m_fValue) == 1 && m_DetailName.Serialize(stream) &&
                    stream.SerializeF32(m_fDetailA) == 1 && stream.SerializeF32(m_fDetailB) == 1;
    if (!ok && stream.IsLoading())
        tag.Skip();
    return ok;
}
