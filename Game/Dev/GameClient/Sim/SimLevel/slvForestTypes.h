#pragma once
// The records the forest tool and the forest manager exchange: one tree, the
// tool's selection of a source's trees, and the change list the manager fills.
#include <vector>

#include "mmPnt.h"
#include "mmSphere.h"
#include "oxTypes.h"
#include "oxVector.h"

class ceEntity;
class oxStreamIO;

// One tree: x and y relative to the owning component's origin, z absolute. The
// two attributes belong to the forest tool and display; they are kept as they are.
struct slvTree
{
    enum : u16
    {
        E_CHUNK_VERSION = 0,
        E_SPHERE_CHUNK_VERSION = 0,
    };
    // Bytes of one saved tree: two chunk heads (at most 8 each) and 36 bytes of fields.
    static constexpr u32 s_uMinSavedSize = 36;

    P3f m_Position;
    u32 m_auAttribute[2] = {0, 0};
    mmSphere m_Sphere;

    // A chunk of version 0: position, the two attributes, then the sphere as its own
    // chunk (centre, radius). False when the stream is cut short.
    bool Serialize(oxStreamIO& stream);
};

// The forest tool's selection: per list key, bit t picks the t-th tree of the source's list.
class slvForestSelection
{
public:
    enum : s32
    {
        E_LIST_COUNT = 4,
    };

    void Select(s32 key, u32 tree, bool selected = true);
    bool IsSelected(s32 key, u32 tree) const;
    void Clear();

private:
    std::vector<bool> m_avBits[E_LIST_COUNT];
};

// One tree added to or removed from a cell.
struct slvForestChange
{
    ceEntity* m_pCell = nullptr;
    s32 m_iKey = 0;
    slvTree m_Tree;
};
typedef oxVector<slvForestChange> slvForestChangeList;
