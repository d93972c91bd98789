#pragma once
// Two small surface operations beside the expand operation: the expand source
// keeps an outline that other expansions grow from; the brush stamps its
// record's outline at the place and in the direction of a drawn outline.
#include "ssfPlanarPart.h"
#include "ssfSurfaceOperation.h"

class ssfSOInfoBrush;
class ssfSOInfoExpandSource;

class ssfSOExpandSource : public ssfSurfaceOperation
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    // Without an expand-source record: false.
    bool Create(const oxVector<P3f>& outline) override;
    bool Destroy() override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_OutlinePart.GetOutline(); }
    const oxVector<P3f>& GetVertices() override { return m_OutlinePart.GetVertices(); }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_SO_EXPANDSOURCE; }
    bool IsKindOf(s32 type) const override
    {
        return type == ssfESurfaceType_SO_EXPANDSOURCE || ssfSurfaceOperation::IsKindOf(type);
    }
    // Chunk version 0: the outline part.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    s32 GetIndexCount() const override { return 1; }
    // Keeps only an expand-source record; anything else leaves none.
    void SetInfo(ssfSOInfo* info) override;
    ssfSOInfoExpandSource* GetSourceInfo() const { return m_pSourceInfo; }

private:
    oxVector<ssfSurfacePart*> m_vpParts;
    ssfSOInfoExpandSource* m_pSourceInfo = nullptr;
    ssfPlanarPart m_OutlinePart;
};

class ssfSOBrush : public ssfSurfaceOperation
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    // Stamps the record's outline: origin at the first drawn point, x along the
    // second, y toward the third (or square to x). Always false.
    bool Create(const oxVector<P3f>& outline) override;
    bool Destroy() override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_OutlinePart.GetOutline(); }
    const oxVector<P3f>& GetVertices() override { return m_OutlinePart.GetVertices(); }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_SO_BRUSH; }
    bool IsKindOf(s32 type) const override
    {
        return type == ssfESurfaceType_SO_BRUSH || ssfSurfaceOperation::IsKindOf(type);
    }
    // An empty chunk of version 0.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    bool CountsInArea() const override { return true; }
    ssfSOInfoBrush* GetBrushInfo() const;

private:
    ssfPlanarPart m_OutlinePart;
    oxVector<ssfSurfacePart*> m_vpParts;
};
