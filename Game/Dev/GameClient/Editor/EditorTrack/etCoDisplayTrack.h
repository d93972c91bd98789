#pragma once
// The editor display of a track (ETCODISPLAYTRACK): the track's editor position is the mean of
// its junctions' and its object spans the segment between them: the first two axes across the
// segment, the third along it at the segment's full length, so a model one unit long fills it.
#include "dbCoEditorDisplay.h"

struct mmMatrix44;

class etCoDisplayTrack : public dbCoEditorDisplay
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 31, // ETCODISPLAYTRACK
    };

    etCoDisplayTrack();
    ~etCoDisplayTrack() override;

    // Needs the track's editable data, both junctions and the three editor positions, and an
    // enabled component; a track of no length leaves its object where it was.
    void UpdateTransform() override;
    // The base, then the update when enabled.
    void OnEnable(bool enable) override;

    // The matrix of the segment P0 to P1 as described above; false (translation P0, no axes)
    // when the segment has no length.
    static bool s_SegmentMatrix(const P3f& p0, const P3f& p1, mmMatrix44& out);
};
