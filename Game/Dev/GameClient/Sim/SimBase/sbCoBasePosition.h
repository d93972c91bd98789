#pragma once
// Base of the components that place an entity: the position operations the
// rest of the system calls, with neutral answers, so that any entity can be
// asked where it stands.
#include "ceComponent.h"
#include "mmPnt.h"
#include "strTrackTypes.h"

struct mmMatrix44;
class sclCollisionShape;
class stConnectorBase;
class stConnectorBuilding;
struct sbPlacementQuery;

class sbCoBasePosition : public ceComponent
{
public:
    sbCoBasePosition();
    ~sbCoBasePosition() override;

    virtual stConnectorBuilding* GetPlug() { return nullptr; }
    // True; nothing written.
    virtual bool LocalToWorld(sbPlacementQuery& out, const sbPlacementQuery& in, s32 a, s32 b);
    // (0, 0, 0).
    virtual void CopyPosition(P3f& out) const;
    // Level -1; the altitude is left alone.
    virtual void GetAltitude(f32& altitude, s32& level, void* unused) const;
    // Identity.
    virtual void GetMatrix(mmMatrix44& out) const;
    virtual void SetMatrix(const mmMatrix44& matrix);
    // The shape the collision grid files; none here.
    virtual sclCollisionShape* GetCollisionShape() { return nullptr; }
    virtual void OnPositionHook(void*) {}
    // The ground height the component gives at a world point and the part of it
    // there; here the part is -1 and the height is left alone.
    virtual void GetHeightAt(f32& height, s32& part, const P3f& point) const;
    // The entity of a part that GetHeightAt named; none here.
    virtual ceEntity* GetPartEntity(s32 part) const
    {
        (void)part;
        return nullptr;
    }
    // The node of the transport graph the component carries; none here.
    virtual stConnectorBase* GetConnector() { return nullptr; }
    // The world point of a local pattern point on a section of the piece;
    // false, with the point left alone, when the component places nothing.
    virtual bool ComputeEntryPosition(P3f& out, const P3f& local, s32 section, sbEDockingPos docking)
    {
        (void)out;
        (void)local;
        (void)section;
        (void)docking;
        return false;
    }
};
