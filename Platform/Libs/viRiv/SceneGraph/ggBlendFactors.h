#pragma once
// The fade state of a graphic node: two opacity factors set by the layers that fade it. The
// node is transparent while either is below 1; its opacity is their product.
// Named for the fading layers of GameGraphics that set it, it stands in the scene graph below them
// because every graphic node (sgGraphic) holds one.
#include "oxRefCounted.h"
#include "oxTypes.h"

class ggBlendFactors : public oxRefCounted
{
public:
    ggBlendFactors() = default;
    ggBlendFactors(f32 first, f32 second) : m_fFirst(first), m_fSecond(second) {}

    bool IsBelowOne() const { return m_fFirst < 1.f || m_fSecond < 1.f; }
    f32 GetOpacity() const { return m_fFirst * m_fSecond; }

    f32 m_fFirst = 1.f;
    f32 m_fSecond = 1.f;
};
typedef oxRefPtr<ggBlendFactors> ggBlendFactorsPtr;
