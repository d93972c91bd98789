#pragma once
// The surface objects of a surface display: one surface display object per part of the surface,
// its ground surface built from the part's points (a point whose height is not a number stands
// at the reference height).
#include "oxTypes.h"
#include "oxVector.h"

class doSurface;
class ssfSurfacePart;

class dsfSurfaceObjectList
{
public:
    dsfSurfaceObjectList() = default;
    ~dsfSurfaceObjectList();
    dsfSurfaceObjectList(const dsfSurfaceObjectList&) = delete;
    dsfSurfaceObjectList& operator=(const dsfSurfaceObjectList&) = delete;

    // One object per part (null parts are skipped), through the object manager; nothing without
    // one.
    void Build(const oxVector<ssfSurfacePart*>& parts, f32 referenceZ);
    // Every object goes back to its collection.
    void Clear();
    u32 GetCount() const { return (u32)m_vpObjects.size(); }
    doSurface* GetObject(u32 index) const { return index < m_vpObjects.size() ? m_vpObjects[index] : nullptr; }

private:
    oxVector<doSurface*> m_vpObjects;
};
