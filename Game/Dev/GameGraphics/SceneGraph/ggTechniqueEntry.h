#pragma once
// What the technique groups of the display traversal are made of: the key (an effect and one of
// its techniques), the drawer of one object for that technique, and a group's entry (the node
// and its drawer). Groups of one key are drawn with one technique setup and one pass setup per
// pass for all their entries.
#include <boost/shared_ptr.hpp>

#include "oxTypes.h"
#include "sgNode.h"

class ID3DX11EffectTechnique;
class sgRenderContext;
namespace WrapperDx11
{
class Effect;
class VertexDeclaration;
} // namespace WrapperDx11

// An effect and a technique of it. Keys order by the effect's identity and then the
// technique's, so all groups of one effect lie next to each other.
class ggTechniqueEntry
{
public:
    // A null or invalid technique asserts "Invalid technique set"; the key still holds both.
    ggTechniqueEntry(const boost::shared_ptr<WrapperDx11::Effect>& effect, ID3DX11EffectTechnique* technique);

    const boost::shared_ptr<WrapperDx11::Effect>& GetEffect() const { return m_pEffect; }
    ID3DX11EffectTechnique* GetTechnique() const { return m_pTechnique; }
    bool operator<(const ggTechniqueEntry& other) const
    {
        return m_pEffect.get() != other.m_pEffect.get() ? m_pEffect.get() < other.m_pEffect.get()
                                                        : m_pTechnique < other.m_pTechnique;
    }

private:
    boost::shared_ptr<WrapperDx11::Effect> m_pEffect;
    ID3DX11EffectTechnique* m_pTechnique;
};

// How one object's geometry is drawn in a pass of its group's technique.
class ggTechniqueDrawer
{
public:
    virtual ~ggTechniqueDrawer() = default;
    // The layout the group's passes are begun with (the group's first entry's).
    virtual WrapperDx11::VertexDeclaration* GetVertexDeclaration() const = 0;
    // continued: an object of the same pass was drawn just before, so the state it bound stays.
    virtual void Draw(u32 pass, sgRenderContext& context, u32 flags, bool continued) = 0;
};
typedef boost::shared_ptr<ggTechniqueDrawer> ggTechniqueDrawerPtr;

// A node filed into a group and its drawer (may be empty: the node is updated, not drawn).
struct ggTechniqueGroupEntry
{
    sgNodePtr m_pNode;
    ggTechniqueDrawerPtr m_pDrawer;
};
