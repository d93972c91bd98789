#pragma once
// A building playback's definition: the building to place, a second name copied along, and the
// IDs of the scene layout entries allowed to start while it plays. The program-wide playback
// filter is one such definition, owned by the building playback: null while none plays.
#include "oxString.h"
#include "oxVector.h"

class lsnBEQDefinition
{
public:
    // Whether the list holds that name (exact comparison).
    bool Contains(const oxString& name) const;

    // The filter of the playback running now; null when none runs.
    static const lsnBEQDefinition* s_GetPlaybackFilter() { return ms_pPlaybackFilter; }
    // Test seam: sets the filter (the caller keeps the definition alive while it is set).
    static void s_SetPlaybackFilter(const lsnBEQDefinition* filter) { ms_pPlaybackFilter = filter; }

    oxString m_sName;
    oxString m_sSecondName;
    oxVString m_vSayneteNames;

private:
    static inline const lsnBEQDefinition* ms_pPlaybackFilter = nullptr;
};
