#pragma once
// A building playback's definition: the building to place (its prototype file), a second name
// (the layout the placed building takes), and the IDs of the scene layout entries allowed to
// start while it plays. The program-wide playback filter is one such definition, owned by the
// building playback: null while none plays.
#include "oxString.h"
#include "oxVector.h"

class lsnBEQDefinition
{
public:
    // Whether the list holds that name (exact comparison).
    bool Contains(const oxString& name) const;

    // The filter of the playback running now; null when none runs.
    static const lsnBEQDefinition* s_GetPlaybackFilter() { return ms_pPlaybackFilter; }
    // The building playback's start: the previous filter deleted, a copy of the definition made
    // the filter.
    static void s_ReplacePlaybackFilter(const lsnBEQDefinition& definition);
    // The building playback's end: the filter deleted, none left.
    static void s_ClearPlaybackFilter();
    // Test seam: sets the filter (the caller keeps the definition alive while it is set); a copy
    // made by a playback is deleted first.
    static void s_SetPlaybackFilter(const lsnBEQDefinition* filter);

    oxString m_sName;
    oxString m_sSecondName;
    oxVString m_vSayneteNames;

private:
    static inline const lsnBEQDefinition* ms_pPlaybackFilter = nullptr;
    // The copy the playback made, when the filter is one.
    static inline lsnBEQDefinition* ms_pOwnedFilter = nullptr;
};
