#pragma once
// Two small node kinds: a dummy marks a named place in a model; a target is the point a camera
// or a light looks at. Both store the node payload only.
#include "sgNode.h"

class sgActionCtrl;

class sgDummy : public sgNode
{
public:
    static oxRefPtr<sgDummy> s_Create();
    // Handlers that let every walk go on; the distance of a dummy is 0.
    static void s_RegisterHandlers(sgActionCtrl& controller);

    u32 GetClassID() const override { return sgEObjectClassID_DUMMY; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override { return id == sgEObjectClassID_DUMMY || id == GetClassID(); }
};
typedef oxRefPtr<sgDummy> sgDummyPtr;

class sgTarget : public sgNode
{
public:
    static oxRefPtr<sgTarget> s_Create();

    u32 GetClassID() const override { return sgEObjectClassID_TARGET; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override { return id == sgEObjectClassID_TARGET || id == GetClassID(); }
};
typedef oxRefPtr<sgTarget> sgTargetPtr;
