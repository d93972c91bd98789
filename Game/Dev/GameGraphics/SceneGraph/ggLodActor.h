#pragma once
// The actor kinds with levels of detail: the LOD actor itself, characters and vehicles, and
// the observer that shows a level's node once its mesh has loaded.
#include <boost/shared_ptr.hpp>

#include "ggLodDynamic.h"
#include "ggNodeKinds.h"
#include "sgActor.h"

class ggLodActor : public sgActor, public ggLodDynamic
{
public:
    u32 GetClassID() const override { return ggEClassID_LOD_ACTOR; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override
    {
        return id == ggEClassID_LOD_ACTOR || sgActor::IsClassCompatible(id);
    }

    // The scene-graph behaviour, then the listener: moved, attached (only while visible and
    // not hidden), detached; a hidden request equal to the current state changes and tells
    // nothing.
    void Invalidate() override;
    void OnAttached() override;
    void OnDetached() override;
    void SetHidden(bool hidden) override;

    // Marked vehicles and characters are drawn again in the display's marked bucket.
    bool IsMarked() const { return m_bMarked; }
    void SetMarked(bool marked) { m_bMarked = marked; }

private:
    bool m_bMarked = false;
};
typedef oxRefPtr<ggLodActor> ggLodActorPtr;

class ggCharacter : public ggLodActor
{
public:
    u32 GetClassID() const override { return ggEClassID_CHARACTER; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override
    {
        return id == ggEClassID_CHARACTER || ggLodActor::IsClassCompatible(id);
    }
};
typedef oxRefPtr<ggCharacter> ggCharacterPtr;

class ggVehicle : public ggLodActor
{
public:
    u32 GetClassID() const override { return ggEClassID_VEHICLE; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override
    {
        return id == ggEClassID_VEHICLE || ggLodActor::IsClassCompatible(id);
    }
};
typedef oxRefPtr<ggVehicle> ggVehiclePtr;

// Keeps the waiting actor and the node that shows the level alive until the mesh arrives.
class ggLodActorLoadingObserver
{
public:
    static boost::shared_ptr<ggLodActorLoadingObserver> s_Create();
    virtual ~ggLodActorLoadingObserver() = default;

    // The node takes the owner's fade state.
    void SetTargets(const ggLodActorPtr& owner, const sgGraphicPtr& node);
    const ggLodActorPtr& GetOwner() const { return m_pOwner; }
    const sgGraphicPtr& GetNode() const { return m_pNode; }
    // Downsampling first (its answer is not used), then the node is made visible; the mesh
    // reference is dropped after.
    virtual void OnLoaded(mshMeshPtr mesh);

private:
    ggLodActorPtr m_pOwner;
    sgGraphicPtr m_pNode;
};
typedef boost::shared_ptr<ggLodActorLoadingObserver> ggLodActorLoadingObserverPtr;
