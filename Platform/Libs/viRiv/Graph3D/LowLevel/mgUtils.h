#pragma once
// Format names and texture memory estimates.
#include "oxTypes.h"
#include "tfD3D11Fwd.h"

class mgUtils
{
public:
    // The DXGI enumerator name of formats 1 to 99; "Unknown format" otherwise.
    static const char* GetFormatName(DXGI_FORMAT format);
    // Bytes of a width x height texture with its mip chain (4/3 when more than one level);
    // block-compressed BC1/BC2/BC3 by their block sizes. Computed in 64 bits and clamped to
    // the 32-bit range. A mip count of 0 asserts "Mipmap count == 0".
    static u32 ComputeTextureMemorySize(u32 width, u32 height, u32 mipmaps, DXGI_FORMAT format);
};
