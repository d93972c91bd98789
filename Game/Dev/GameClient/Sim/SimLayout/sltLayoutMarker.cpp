/*
 * Saves and loads a marker's two tags by name and its owner as a save pointer, looking the names
 * up again in the tag manager on load.
 */
#include "sltLayoutMarker.h"

#include "cbSave.h"
#include "ctTagManager.h"
#include "oxFixedString.h"
#include "oxStreamIO.h"

namespace
{
ctTag* TagNamed(const oxFixedString& name)
{
    ctTagManager* tags = ctTagManager::s_FindInstance();
    return (tags && !name.IsEmpty()) ? tags->GetTag(name.c_str()) : nullptr;
}
} // namespace

bool sltLayoutMarker::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, 1);
    if (!tag.IsValid())
        return false;
    oxFixedString first;
    oxFixedString second;
    if (!stream.IsLoading())
    {
        first = m_pFirstTag ? m_pFirstTag->GetName().c_str() : "";
        // Without a second tag the first stands in, so that reading gives it back.
        second = m_pSecondTag ? m_pSecondTag->GetName().c_str() : first.c_str();
    }
    bool ok = first.Serialize(stream);
    // A failed first name skips the second, but the owner and the tags are still processed, so
    // only the return value tells the caller.
    if (tag.GetVersion() >= 1)
        ok = ok && second.Serialize(stream);
    else
        second = first;
    save.SerializePointer(m_pOwner);
    if (stream.IsLoading())
    {
        m_pFirstTag = TagNamed(first);
        m_pSecondTag = TagNamed(second);
    }
    return ok;
}
