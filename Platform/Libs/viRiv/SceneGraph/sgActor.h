#pragma once
// The animated node: a graphic whose children form a bone hierarchy under "Bip01", with skinned
// meshes bound to those bones. It plays a main and a secondary motion, blends from the previous
// motion, can hand the root bone's displacement to its own position, keeps its bounds on its
// key bones and fires the motion's events.
#include <memory>

#include <boost/shared_ptr.hpp>

#include "mmPnt.h"
#include "oxCriticalSection.h"
#include "sgGraphic.h"

class motActorMotion;
class sgActor;
struct sgActorChannelBinding;
class sgGraphBuilder;
typedef boost::shared_ptr<motActorMotion> sgActorMotionPtr;

// How a player's time is carried into the motion's duration.
enum sgEOutOfRange : s32
{
    E_OOR_LOOP = 0,
    E_OOR_HOLD = 1,
    E_OOR_LOOP_REVERSE = 2,
    E_OOR_HOLD_REVERSE = 3,
    E_OOR_PING_PONG = 4,
};

// The time of a motion of duration d by the mode; a duration of 0 or NaN gives t unchanged.
f32 sgWrapMotionTime(f32 t, f32 d, s32 mode);

// One motion being played on an actor.
struct sgMotionPlayer
{
    // Index 0: the wrapped time stepped back (looped or ended); index 1: every update.
    typedef void (*EventCallback)(u32 index, sgActor& actor, motActorMotion* motion, s32 mode, f32 previousElapsed,
                                  f32 elapsed, f32 time, void* user);

    // The time by the mode and the motion's duration; unchanged without a motion.
    f32 WrapTime(f32 t) const;
    void ClearCallbacks();
    void SetCallback(u32 index, EventCallback callback, void* user);

    s32 m_eMode = E_OOR_LOOP;
    f32 m_fTime = 0.f;
    f32 m_fPreviousElapsed = 0.f;
    f32 m_fElapsed = 0.f;
    f32 m_fStartTime = 0.f;
    sgActorMotionPtr m_pMotion;
    u32 m_uReserved0 = 0;
    sgActorMotionPtr m_pPreviousMotion;
    u32 m_uReserved1 = 0;
    f32 m_fPreviousTime = 0.f;
    f32 m_fBlendDuration = 0.f;
    EventCallback m_apCallbacks[2] = {nullptr, nullptr};
    void* m_apUsers[2] = {nullptr, nullptr};
};

// What actors may share with a thread that fills it: readers pass once through its lock.
class sgActorSharedRecord : public oxRefCounted
{
public:
    oxCriticalSection& GetLock() { return m_Lock; }

    oxVector<oxRefPtr<oxRefCounted>> m_vRecords;

private:
    oxCriticalSection m_Lock;
};
typedef oxRefPtr<sgActorSharedRecord> sgActorSharedRecordPtr;

class sgActor : public sgGraphic
{
public:
    sgActor();
    ~sgActor() override;

    static oxRefPtr<sgActor> s_Create();
    // A new actor named path + "#", held by the parent (the engine's root without one), with the
    // hierarchy of the import file at path.
    static oxRefPtr<sgActor> s_CreateFromHierarchy(const oxString& path, sgGraphEngine& engine, const sgNodePtr& parent,
                                                   void* builderArgument);
    // The library's handlers of the actor kind.
    static void s_RegisterHandlers(sgActionCtrl& controller);

    u32 GetClassID() const override { return sgEObjectClassID_ACTOR; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override
    {
        return id == sgEObjectClassID_ACTOR || id == sgEObjectClassID_GRAPHIC || id == GetClassID();
    }
    // The actor payload (a version 1 chunk: the graphic payload, the setting byte, root motion
    // and root motion pending).
    bool Serialize(oxStreamIO& stream) override;
    // True when every mesh below answers HasMesh (the first false ends the look).
    bool Prepare(sgGraphEngine& engine) override;
    // SetupHierarchy with the actor itself as source.
    void ResolveReferences(sgGraphEngine& engine, const sgNodePtr& graph) override;
    bool IsRenderable() const override { return true; }
    // When the state changes, the actor and every graphic below it.
    void SetHidden(bool hidden) override;

    // ---- Slots 33 to 36
    virtual void SetTransform(const mmTransform& transform);
    // An empty motion stops the main player and leaves the hierarchy as it is.
    virtual void PlayMotion(const sgActorMotionPtr& motion, s32 mode, f32 startTime, f32 blendDuration, u32 bipIndex);
    virtual void PlayMotionLoop(const sgActorMotionPtr& motion, u32 bipIndex);
    // Binds every skinned mesh below to the bones of its skin found below the actor.
    virtual void BindSkins();

    // ---- Hierarchy
    bool BuildHierarchy(const oxString& path, sgGraphEngine& engine, const sgNodePtr& parent, void* builderArgument);
    void SetupHierarchy(const sgNodePtr& source, sgGraphEngine& engine);
    // The first child when the actor has children and a bip root, else null.
    sgNodePtr GetMotionBlendingNode() const;
    void CollectKeyBones();
    void UpdateBoundsFromBones();
    // Every bone node bound to a skinned mesh below the actor, each once.
    void GetSkinBones(oxVector<sgNodePtr>& out) const;

    // ---- Motions
    void PlaySecondaryMotion(const sgActorMotionPtr& motion, s32 mode, f32 startTime);
    void SetSecondaryMotion(const sgActorMotionPtr& motion) { PlaySecondaryMotion(motion, E_OOR_LOOP, 0.f); }
    void Update(f32 time);
    void UpdateSecondary(f32 time);
    void ApplyMotionAt(const sgActorMotionPtr& motion, f32 time);
    void BlendActorMotions(const sgActorMotionPtr& previous, f32 previousTime, const sgActorMotionPtr& motion, f32 time,
                           f32 factor);
    void ExtractRootMotion(P3f& displacement, bool apply);
    void TakeRootMotion()
    {
        P3f ignored;
        ExtractRootMotion(ignored, true);
    }

    // The actor's shared record, or one empty record shared by every actor without one.
    sgActorSharedRecord& GetSharedRecord();
    void SetSharedRecord(const sgActorSharedRecordPtr& record) { m_pSharedRecord = record; }

    sgMotionPlayer& GetMainPlayer() { return m_MainPlayer; }
    sgMotionPlayer& GetSecondaryPlayer() { return m_SecondaryPlayer; }
    sgGraphEngine* GetGraphEngine() const { return m_pEngine; }
    const oxVector<sgNodePtr>& GetKeyBones() const { return m_vKeyBones; }
    sgNode* GetBipRoot() const { return m_pBipRoot.Get(); }
    u32 GetBipIndex() const { return m_uBipIndex; }
    f32 GetHeightScale() const { return m_fHeightScale; }
    bool IsRootMotion() const { return m_uRootMotion != 0; }
    void SetRootMotion(bool on) { m_uRootMotion = on ? 1 : 0; }
    bool IsRootMotionPending() const { return m_uRootMotionPending != 0; }
    const P3f& GetRootCentre() const { return m_RootCentre; }
    const P3f& GetRootOffset() const { return m_RootOffset; }
    const P3f& GetPreviousRootOffset() const { return m_PreviousRootOffset; }
    bool IsBoundsFromBones() const { return m_uBoundsFromBones != 0; }
    void SetBoundsFromBones(bool on) { m_uBoundsFromBones = on ? 1 : 0; }
    u8 GetSetting() const { return m_uSetting; }
    void SetSetting(u8 setting) { m_uSetting = setting; }

protected:
    void UpdatePlayer(sgMotionPlayer& player, f32 time, bool isMain);
    // The motion's channels of each node below the actor for the bip index, looked up by name
    // again only when the motion, the index or a tree changed.
    const sgActorChannelBinding& BindChannels(const sgActorMotionPtr& motion);

private:
    // The blending node's position becomes the value, then it is invalidated.
    void PlaceBlendingNode(const P3f& position);
    void SetHiddenBelow(const sgNodePtr& node, bool hidden, u32 depth);

    sgMotionPlayer m_MainPlayer;
    sgMotionPlayer m_SecondaryPlayer;
    u8 m_uSetting = 1;
    sgGraphEngine* m_pEngine = nullptr;
    // Counted, so a bone taken out of the tree never dangles here.
    oxVector<sgNodePtr> m_vKeyBones;
    sgNodePtr m_pBipRoot;
    u32 m_uBipIndex = 0;
    f32 m_fHeightScale = 0.f;
    u8 m_uRootMotion = 0;
    P3f m_RootCentre = P3f(0.f, 0.f, 0.f);
    u8 m_uRootMotionPending = 0;
    P3f m_RootOffset = P3f(0.f, 0.f, 0.f);
    P3f m_PreviousRootOffset = P3f(0.f, 0.f, 0.f);
    u8 m_uBoundsFromBones = 1;
    sgActorSharedRecordPtr m_pSharedRecord;
    // The two motions bound last (a main and a secondary one update in turn).
    std::unique_ptr<sgActorChannelBinding> m_apBindings[2];
};
typedef oxRefPtr<sgActor> sgActorPtr;
