#pragma once
// The carpets of a surface display: each pattern-fill operation of the entity whose layout holds
// carpet-pattern entries is laid as textured surface objects, one or more per entry. Entries that
// add no points are split by the direction of their triangles' normals into three meshes, one per
// axis, the vertical one with the entry's material and the other two with the fundament entry's.
// Every operation seen (also with carpets switched off) is registered with the surface display
// manager, whose outlines show it.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class doSurface;
class dsfSurfaceManager;
class sltLayoutEntryCarpetPattern;
class ssfSurfaceOperation;

class dsfCarpetGenerator
{
public:
    dsfCarpetGenerator() = default;
    // Frees the lists only: the owner calls Clear before.
    virtual ~dsfCarpetGenerator() = default;
    dsfCarpetGenerator(const dsfCarpetGenerator&) = delete;
    dsfCarpetGenerator& operator=(const dsfCarpetGenerator&) = delete;

    // GenerateOperation for each operation, in order; true.
    virtual bool Generate(const oxVector<ssfSurfaceOperation*>& operations);
    // Every object back to its collection, every operation unregistered; both lists emptied.
    virtual bool Clear();
    virtual u32 GetCount() const { return (u32)m_vpObjects.size(); }
    virtual doSurface* GetObject(const u32& index) const { return m_vpObjects[index]; }

    // One operation: nothing for a preview or an operation that is not a pattern fill; with
    // carpets on, the objects of its carpet entries; then the operation is registered (not
    // when it has no points).
    void GenerateOperation(ssfSurfaceOperation& operation);
    // The objects of one entry over the points and triangles: an outline surface for an entry
    // that adds points, else up to three meshes by normal direction (x, y with the fundament's
    // material, z with the entry's), appended z first.
    void CreateEntryObjects(const sltLayoutEntryCarpetPattern& entry, const sltLayoutEntryCarpetPattern& fundament,
                            const oxVector<P3f>& points, const oxVector<u16>& triangles, u32 tesselationType);
    const oxVector<ssfSurfaceOperation*>& GetRegisteredOperations() const { return m_vpOperations; }

private:
    static void DestroyObject(doSurface* object);

    oxVector<doSurface*> m_vpObjects;
    oxVector<ssfSurfaceOperation*> m_vpOperations;
};
