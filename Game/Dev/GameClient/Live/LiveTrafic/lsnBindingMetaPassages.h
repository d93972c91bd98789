#pragma once
// The part the track and the building bindings share: the metatracks of the bound connector,
// the path passages each of them filled, grouped by the lane they were drawn on (owned here),
// and the passage step that asks one metatrack at a time, in turn, for fresh passages. A
// behaviour handed to the binding goes to its lane of the same metatrack and index; a lane
// spawns from a passage drawn uniformly from its list.
#include <unordered_map>
#include <vector>

#include "lsnBindingMeta.h"
#include "lsnPathPassage.h"

class oxRandom;

class lsnBindingMetaPassages : public lsnBindingMeta
{
public:
    typedef std::unordered_map<u32, std::vector<lsnPathPassage*>> LanePassages;

    lsnBindingMetaPassages() = default;
    // Every passage deleted (its lane unregistered from the bus spawn controller when the
    // binding registers bus lanes).
    ~lsnBindingMetaPassages() override;

    // Fill on every visible lane.
    void StartLanes() override;
    // Every metatrack of the binding forgets its link.
    void ClearLinks() override;
    // To the lane of the behaviour's metatrack and lane index (AttachBehaviour); dropped when
    // there is none.
    void AddBehaviour(const lsnMetaBehaviourPtr& behaviour) override;
    // A passage drawn uniformly from the lane's list; null when the list is empty.
    lsnPathPassage* PickPassage(const lsnMetaLane* lane) override;

    // The next metatrack asked for fresh passages, its old ones deleted; then the next index
    // moves on (modulo the metatracks). Nothing without metatracks.
    void StepPassages();
    // The passages of a metatrack's lane; null when there are none.
    const std::vector<lsnPathPassage*>* GetPassages(const smtMetaTrack* metaTrack, u32 laneIndex) const;

    // The live random generator, or a fixed one when there is none.
    static oxRandom& s_Random();

    f32 m_fStepTimer = 0.0f;
    f32 m_fStepPeriod = 0.0f;
    u32 m_uNextMetaTrack = 0;
    oxVector<smtMetaTrack*> m_vMetaTracks;
    std::unordered_map<const smtMetaTrack*, LanePassages> m_mapPassages;

protected:
    // Whether the lanes of bus-line passages are registered with the bus spawn controller (a
    // member, not a virtual call: the destructor reads it too).
    bool m_bRegistersBusLanes = false;
    // The metatracks of the connector linked and listed, their lanes made (each given
    // SetMayPass when mayPass is set); false when the connector has no metatrack.
    bool TakeMetaTracks(stConnectorBase* connector, bool mayPass);
    // The step timer and period drawn between 5 and 10 seconds.
    void DrawStepPeriod();
    // Every passage deleted and the map emptied.
    void DeleteAllPassages();

private:
    // The metatrack's passages deleted, their lanes' bus lines dropped.
    void DeletePassages(const smtMetaTrack* metaTrack, LanePassages& lanes);
};
