#pragma once
// A graph entry decoded once: what each node record set on its node, in the records' order, so
// later loads of the same bytes make the nodes and set those fields without reading the records
// again. Kept only when every node kind of the graph keeps its stored fields (KeepStoredForm)
// and every record was read in its current form from memory (a read through the stream may
// report what it met, which a copy would not).
#include <typeinfo>
#include <vector>

#include "mgLight.h"
#include "mmAABB.h"
#include "mmPnt.h"
#include "mmSphere.h"
#include "mmTransform.h"
#include "oxString.h"
#include "oxTypes.h"

class sgNodeFactory;
class sgStringBank;

struct sgGraphImage
{
    sgGraphImage() = default;
    // Lets the names go.
    ~sgGraphImage();
    sgGraphImage(const sgGraphImage&) = delete;
    sgGraphImage& operator=(const sgGraphImage&) = delete;

    // Whether the bank that answered the names is the instance still (else the image is not
    // used: its names may be gone).
    bool HasNameBank() const;

    // The node payload's fields: the name (interned in the bank, held by the image; null:
    // unnamed), user flags, transform, bit 0.
    struct NodeForm
    {
        const oxString* m_pName = nullptr;
        u8 m_uUserFlags = 0;
        bool m_bFromLocal = true;
        mmTransform m_Transform;
    };
    // The graphic payload's fields past the node's; m_uFlags holds the stored flags only.
    struct GraphicForm
    {
        u8 m_uFlags = 0;
        mmAABB m_Box;
        mmSphere m_Sphere;
        f32 m_fSortBias = 0.f;
    };
    struct LightForm
    {
        mgLight m_Model;
        P3f m_Direction;
        f32 m_fInfluenceBias = 0.f;
        oxString m_TargetName;
    };
    // One node record: the kind the factory made for the class identifier, its child count, the
    // node payload's fields and the index of its kind's own fields.
    struct Entry
    {
        u32 m_uClassId = 0;
        u32 m_uChildren = 0;
        const std::type_info* m_pType = nullptr;
        u32 m_uForm = 0;
        NodeForm m_Node;
    };

    std::vector<Entry> m_vEntries;
    std::vector<GraphicForm> m_vGraphics;
    std::vector<LightForm> m_vLights;
    // The factory of the read and its creator count: another one may make other kinds.
    const sgNodeFactory* m_pFactory = nullptr;
    u32 m_uCreators = 0;
    // The bank of the names and its serial.
    const sgStringBank* m_pBank = nullptr;
    u32 m_uBankSerial = 0;
};
