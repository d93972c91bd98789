#pragma once
// One node of an imported scene: kind, name, parent name, matrix and transform, cast-shadow flag
// and its children in file order (owned).
#include "mmMatrix44.h"
#include "mmTransform.h"
#include "oxString.h"
#include "oxVector.h"

class oxStreamIO;

class siNode
{
public:
    enum : u32
    {
        k_Version = 101,
        k_MinVersion = 100,
        k_CastShadowVersion = 101,
        // Records nested deeper than this fail the file.
        k_MaxDepth = 256,
    };

    siNode() = default;
    ~siNode();
    siNode(const siNode&) = delete;
    siNode& operator=(const siNode&) = delete;

    // Reads or writes this record and its subtree by the stream's mode. A read that fails (cut
    // short, a count beyond the bytes left, nesting beyond the limit) is reported and answers
    // false; the node then holds what was read so far.
    bool Serialize(oxStreamIO& stream, u32 depth = 0);
    void DeleteChildren();
    // Takes ownership.
    void AddChild(siNode* child) { m_vChildren.push_back(child); }
    u32 GetNbChildren() const { return (u32)m_vChildren.size(); }
    siNode* GetChild(u32 index) const { return index < m_vChildren.size() ? m_vChildren[index] : nullptr; }

    u32 m_uKind = 0;
    oxString m_Name;
    oxString m_ParentName;
    mmMatrix44 m_Matrix = mmMatrix44(true);
    mmTransform m_Transform;
    u8 m_uCastShadow = 0;
    oxVector<siNode*> m_vChildren;
};
