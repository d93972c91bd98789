#pragma once
// The pooled elements of the expansion mesh: its points (kind 0) and the
// source segments that follow collision borders (kind 1). The surface manager
// hands them out and takes them back by kind.
#include "mmPnt.h"
#include "oxTypes.h"

class sclCollisionShape;

class ssfMeshElement
{
public:
    enum : u32
    {
        E_KIND_POINT = 0,
        E_KIND_SOURCESEGMENT = 1,
        E_KIND_COUNT = 2,
    };

    virtual ~ssfMeshElement() = default;
    virtual u32 GetKind() const = 0;
};

class ssfSourceSegment;

class ssfExpandPoint : public ssfMeshElement
{
public:
    u32 GetKind() const override { return E_KIND_POINT; }

    P3f m_Pos{0.0f, 0.0f, 0.0f};
    ssfSourceSegment* m_pOwner = nullptr; // the segment that uses the point as an end
};

class ssfSourceSegment : public ssfMeshElement
{
public:
    u32 GetKind() const override { return E_KIND_SOURCESEGMENT; }

    s32 m_iIndex = -1;                     // within its shape; -1 for a free segment
    u32 m_uGeneration = 0;                 // growth steps that produced it
    sclCollisionShape* m_pShape = nullptr; // the border it follows; null when free
    ssfExpandPoint* m_pStart = nullptr;
    ssfExpandPoint* m_pEnd = nullptr;
};
