#pragma once
// A forest cell (or the forest tool's brush): the trees standing in a square of
// the map, by list key, around the square's centre. It owns the FOREST collision
// shape that lets placement tests see the trees.
#include <map>

#include "sbCoBasePosition.h"
#include "slvForestTypes.h"

class cbSerializeTag;
class slvForestShape;

class slvCoForestPosition : public sbCoBasePosition
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 39, // SLVCOFORESTPOSITION
        E_CHUNK_VERSION = 1,
    };
    typedef oxVector<slvTree> TreeList;
    typedef std::map<s32, TreeList> TreeLists;

    slvCoForestPosition();
    ~slvCoForestPosition() override;

    // The FOREST shape.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // Version 1: size, origin, the lists' keys and counts, the trees, the shape's
    // chunk; a version-0 chunk holds nothing. Counts beyond the chunk are refused.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    sclCollisionShape* GetCollisionShape() override;
    void CopyPosition(P3f& out) const override { out = m_Origin; }

    const P3f& GetOrigin() const { return m_Origin; }
    void SetOrigin(const P3f& origin) { m_Origin = origin; }
    f32 GetSize() const { return m_fSize; }
    void SetSize(f32 size) { m_fSize = size; }
    TreeLists& GetTreeLists() { return m_mapTrees; }
    const TreeLists& GetTreeLists() const { return m_mapTrees; }
    // The list of that key, made empty when missing.
    TreeList& GetTrees(s32 key) { return m_mapTrees[key]; }
    // Trees of every list.
    u32 GetTreeCount() const;
    slvForestShape* GetForestShape() const { return m_pShape; }

private:
    void CreateShape();
    bool SerializeTrees(oxStreamIO& stream, cbSerializeTag& tag);

    P3f m_Origin;
    TreeLists m_mapTrees;
    f32 m_fSize = 0.0f;
    slvForestShape* m_pShape = nullptr;
};
