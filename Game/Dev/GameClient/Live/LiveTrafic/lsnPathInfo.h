#pragma once
// The way a track participant follows: the traffic parameters it was spawned with (vehicle,
// culture, the network path handle) and the tracks of its way in travel order, as the path's
// creator lays them. A reset path leaves the parameters and drops the way.
#include <memory>
#include <vector>

#include "oxVector.h"
#include "strTrackBase.h"

struct stPathNode2;

class lsnPathInfo : public strTrackSlotParams
{
public:
    lsnPathInfo() = default;
    explicit lsnPathInfo(const strTrackSlotParams& params) : strTrackSlotParams(params) {}
    // A copy in the live pool, freed there.
    static std::shared_ptr<lsnPathInfo> s_Create(const strTrackSlotParams& params);
    static std::shared_ptr<lsnPathInfo> s_Create(const lsnPathInfo& info);

    // The nodes of the path a handle follows, read from the path itself (the handle's own list
    // is always empty); none for a handle whose path is gone or invalid.
    static const oxVector<stPathNode2>& s_GetNodes(const stPathVector& handle);

    // True while the way lists a track and its path handle, when it has one, is valid.
    bool IsValid() const;
    // The path handle and the tracks dropped.
    void ResetPath();

    const std::vector<strTrackBase*>& GetTracks() const { return m_vpTracks; }
    void SetTracks(const std::vector<strTrackBase*>& tracks) { m_vpTracks = tracks; }

private:
    std::vector<strTrackBase*> m_vpTracks;
};
