#pragma once
// A group of prototypes sharing one footprint or line dimension (the key), in insertion order
// without duplicates; group lists keep the largest key first.
#include <algorithm>

#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class ceEntityPrototype;

class vplzMultiLinesGroup
{
public:
    // Two kinds of group share this record.
    enum EKind : s32
    {
        E_KIND_LINE = 0,
        E_KIND_BUILDING = 1,
    };

    explicit vplzMultiLinesGroup(EKind kind = E_KIND_BUILDING) : m_eKind(kind) {}
    virtual ~vplzMultiLinesGroup() = default;

    void Init(const P2f& key) { m_Key = key; }
    void AddPrototype(ceEntityPrototype* prototype)
    {
        if (std::find(m_vpPrototype.begin(), m_vpPrototype.end(), prototype) == m_vpPrototype.end())
            m_vpPrototype.push_back(prototype);
    }
    void RemovePrototype(ceEntityPrototype* prototype)
    {
        auto found = std::find(m_vpPrototype.begin(), m_vpPrototype.end(), prototype);
        if (found != m_vpPrototype.end())
            m_vpPrototype.erase(found);
    }
    void ClearPrototypes() { m_vpPrototype.clear(); }
    const P2f& GetKey() const { return m_Key; }
    const oxVector<ceEntityPrototype*>& GetPrototypes() const { return m_vpPrototype; }
    EKind GetKind() const { return m_eKind; }

    // Whether the key a stands before the key b: b is lower in y, or nearly as high (within
    // 0.01) and narrower in x. The relation is not transitive near the tolerance.
    static bool s_StandsBefore(const P2f& a, const P2f& b)
    {
        if (b.y < a.y)
            return true;
        const f32 dy = a.y - b.y;
        return dy < 0.01f && dy > -0.01f && b.x < a.x;
    }

private:
    P2f m_Key{0.f, 0.f};
    oxVector<ceEntityPrototype*> m_vpPrototype;
    EKind m_eKind;
};
