#pragma once
// A shape's hold on its record in a dynamic batch: the record's position, -1 while the shape
// holds none. The batch keeps the handle's address and rewrites the position when it moves
// the record, so a valid handle stays where it is.
#include "oxTypes.h"

class dgGeometryHandle
{
public:
    dgGeometryHandle() = default;
    dgGeometryHandle(const dgGeometryHandle&) = delete;
    dgGeometryHandle& operator=(const dgGeometryHandle&) = delete;

    bool IsValid() const { return m_iGeometryIndex != -1; }
    s32 GetGeometryIndex() const { return m_iGeometryIndex; }
    void SetGeometryIndex(s32 index) { m_iGeometryIndex = index; }
    void Reset() { m_iGeometryIndex = -1; }

private:
    s32 m_iGeometryIndex = -1;
};
