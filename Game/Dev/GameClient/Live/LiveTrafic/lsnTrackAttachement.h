#pragma once
// Traffic of one kind on one traffic track of the lane graph: the attachment knows the
// attachments of the neighbouring tracks at its entry and exit ends, computes how many
// participants the track should carry from its length, its lane factor and the sampler's
// figures, spawns actors for the missing ones (from the track's lane slots or from its sample
// set) and keeps the track behaviours that run on it. The track holds a weak reference to it.
// Made only through s_Create and held by a shared pointer whose deleter is s_Destroy.
#include <list>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "clSimpleton.h"
#include "lsnActorAttachements.h"
#include "oxString.h"
#include "strTrackTypes.h"

class cglTimeDesc;
class lsnBehaviour;
class lsnPathInfo;
class lsnTraficSampling;
class mmTransform;
class smtMetaTrack;
class strJunctionBase;
class strTrackBase;
struct strTrackSlotParams;

class lsnTrackAttachement;
typedef std::shared_ptr<lsnTrackAttachement> lsnTrackAttachementPtr;
typedef std::weak_ptr<lsnTrackAttachement> lsnTrackAttachementWeakPtr;
typedef std::shared_ptr<lsnBehaviour> lsnBehaviourPtr;
typedef std::shared_ptr<lsnPathInfo> lsnPathInfoPtr;

class lsnTrackAttachement : public clSimpleton
{
public:
    enum : u32
    {
        E_FLAG_FILLABLE = 0x800,     // the track may be filled
        E_FLAG_SUSPENDED = 0x100,    // filling suspended
        E_FLAG_FORCE_UPDATE = 0x1000 // updated even when it cannot fill
    };
    // Nested destructions past this depth are reported.
    static constexpr u32 s_uMaxDestroyDepth = 10;

    lsnTrackAttachement();
    ~lsnTrackAttachement() override;
    lsnTrackAttachement(const lsnTrackAttachement&) = delete;
    lsnTrackAttachement& operator=(const lsnTrackAttachement&) = delete;

    // Create on the instance (a new attachment of this class when null); an empty pointer when
    // Create fails (the instance is then freed). Otherwise the shared pointer (deleter s_Destroy)
    // whose weak reference the attachment and the track keep.
    static lsnTrackAttachementPtr s_Create(strTrackBase* track, lsnTrackAttachement* instance = nullptr);
    // Steps the attachment down and deletes it. Destructions started while one runs are queued
    // and done by the outermost call, one after another; every call raises the depth, which falls
    // back to 0 when the queue is empty, and a depth past 10 is reported (Assert, "LIVE").
    static void s_Destroy(lsnTrackAttachement* attachement);
    static u32 s_GetDestroyDepth() { return ms_uDestroyDepth; }
    // Actors obtained from the track's parameters and from sample sets, since the program began.
    static u32 s_GetTrackSpawnCount() { return ms_uTrackSpawned; }
    static u32 s_GetSampledSpawnCount() { return ms_uSampledSpawned; }
    // The living attachment of a track on that metatrack: a track of the metatrack's owner whose
    // first section's meta lane is one of the metatrack's lanes; the first made, null when none.
    static lsnTrackAttachement* s_FindOnMetaTrack(const smtMetaTrack* metaTrack);

    // A null track is reported and fails; otherwise the track is kept and ResetAttachements runs:
    // its failure is logged as "[lsnTrackAttachement] [EXCEPTION] <text>" and fails. On success
    // the attachment steps to STAGE1.
    virtual bool Create(strTrackBase* track);
    // The placement the actor pool is asked at; none here.
    virtual const mmTransform* GetSpawnPlacement() const;
    virtual bool IsSpawnBlocked() const;
    // ResetAttachements, PurgeReferences, then flag 0x800 set when the track's parameters carry
    // traffic; that flag.
    virtual bool Reset();
    virtual bool AcceptsBehaviour() const;
    // An empty behaviour is reported ("Corruption!"); the answer is always false, so behaviours
    // never list this attachment.
    virtual bool RegisterBehaviour(const lsnBehaviourPtr& behaviour);
    virtual bool HasReferences() const;
    // The references to that behaviour released.
    virtual void DropReference(const lsnBehaviourPtr& behaviour);
    // Both pointers required (reported); a behaviour of this attachment moves to the target's
    // AddBehaviour (true), anything else is false.
    virtual bool HandOver(const lsnBehaviourPtr& behaviour, const lsnTrackAttachementPtr& target);
    // The dead references dropped; how many.
    virtual u32 PurgeReferences();
    // A participant arriving with its way: an actor from the track and a behaviour for it, taken
    // back off the track's list when the factory put it there, queued to enter and given a copy
    // of the path info. A null path info is an Error and empty.
    virtual lsnBehaviourPtr Resample(const lsnPathInfoPtr& pathInfo);
    virtual bool CanFill() const;
    // False only when both ends exist and each joins more than one track.
    virtual bool IsDeadEnd() const;
    virtual void ComputeCapacity(f32& capacity, f32& autofill) const;
    virtual boost::shared_ptr<lsnTraficSampling> GetSamplingSet() const;
    virtual void ClearBehaviours();
    virtual void Idle();
    // Tick then PurgeFinished when the attachment can fill or flag 0x1000 is set.
    virtual void Update(const cglTimeDesc& time);
    virtual void Tick(const cglTimeDesc& time);
    virtual f32 GetFillPeriod() const;
    virtual bool IsActive() const;
    virtual void Fill();
    virtual lsnActorPtr SpawnFromTrack(strTrackBase* track, const strTrackSlotParams* params);
    virtual lsnActorPtr SpawnAutofill(strTrackBase* track, lsnPathInfoPtr& pathInfo);
    virtual lsnActorPtr SpawnSampled(const boost::shared_ptr<lsnTraficSampling>& sampling);
    // No behaviour in this class; the actor is dropped.
    virtual lsnBehaviourPtr CreateBehaviour(const lsnActorPtr& actor, const lsnPathInfoPtr& pathInfo);
    virtual void AddBehaviour(const lsnBehaviourPtr& behaviour);
    // Every behaviour queued for its deferred frame update, and those whose scene ended removed.
    virtual void PurgeFinished();
    // What the pedestrian and skier blocs read of the attachment: the sideways extents of its
    // track from the centre line (left -half, right +half of the track's width), the length over
    // which a person may start (the track's), and the attachment's frame update of one person
    // on it, which does nothing here. Without a track the extents and the length are 0.
    virtual f32 GetLeftExtent() const;
    virtual f32 GetRightExtent() const;
    virtual f32 GetSpawnLength() const;
    virtual void UpdateBehaviour(lsnBehaviour& behaviour, f32 dt);

    // The ends in traffic direction (swapped for a REVERT track) and the neighbours at each end.
    // False, with the text, when a junction's track vector cannot be read.
    bool ResetAttachements(oxString* failure = nullptr);
    strTrackBase* GetTrack() const;
    const std::vector<lsnTrackAttachementWeakPtr>& GetNeighbours(u32 direction) const;
    strJunctionBase* GetEnd(u32 direction) const { return direction < 2 ? m_vEnds[direction] : nullptr; }
    lsnTrackAttachementPtr GetThis() const { return m_ptrSelf.lock(); }

    u32 m_uFlags = 0;
    boost::shared_ptr<lsnTraficSampling> m_ptrSampling;
    stETrafficBehaviour m_eBehaviour = stETrafficBehaviour_VEHICLE;
    f32 m_fTimer = 0.0f;

    const std::vector<lsnBehaviourPtr>& GetBehaviours() const { return m_vBehaviours; }
    const std::vector<lsnBehaviourPtr>& GetPending() const { return m_vPending; }
    // Test seam: a behaviour queued to enter the track, as a neighbour hands one over.
    void QueuePending(const lsnBehaviourPtr& behaviour) { m_vPending.push_back(behaviour); }
    // Test seam: a reference as a running behaviour keeps it.
    void AddReference(const lsnBehaviourPtr& behaviour) { m_lReferences.push_back(behaviour); }

protected:
    // The track's traffic class checked ("corruption."); false when it is not TRAFFIC.
    bool CheckTrafficClass() const;

    strTrackBase* m_pTrack = nullptr;
    std::vector<lsnBehaviourPtr> m_vBehaviours;
    std::vector<lsnBehaviourPtr> m_vPending;
    std::list<std::weak_ptr<lsnBehaviour>> m_lReferences;
    std::vector<lsnTrackAttachementWeakPtr> m_avNeighbours[2];
    strJunctionBase* m_vEnds[2] = {nullptr, nullptr};
    lsnTrackAttachementWeakPtr m_ptrSelf;

private:
    static u32 ms_uDestroyDepth;
    static u32 ms_uTrackSpawned;
    static u32 ms_uSampledSpawned;
};
