/*
 * Estimates how much memory a texture takes and looks up format names, both from the DXGI format
 * table.
 */
#include "mgUtils.h"

#include "oxLog.h"
#include "tfD3D11.h"

const char* mgUtils::GetFormatName(DXGI_FORMAT format)
{
    const tfDxgiFormatInfo* info = tfDxgiGetFormatInfo(format);
    return info && info->m_pName ? info->m_pName : "Unknown format";
}

namespace
{
// Whole part of a non-negative float; values past 2^64 saturate.
u64 Truncate(f32 value) { return value >= 18446744073709551616.f ? ~0ull : (u64)value; }
} // namespace

u32 mgUtils::ComputeTextureMemorySize(u32 width, u32 height, u32 _Mipmaps, DXGI_FORMAT format)
{
    // Single precision throughout, 4/3 as a 32-bit float: 3000 x 3000 RGBA with mips
    // gives 47999996.
    const tfDxgiFormatInfo* info = tfDxgiGetFormatInfo(format);
    const f32 bitsPerPixel = info ? (f32)info->m_uBitsPerPixel : 0.f;
    // Widening before the multiplication keeps 65536 x 65536 from wrapping to 0 in 32 bits.
    const u64 texels = (u64)width * height;
    u64 bytes = Truncate((f32)texels * (bitsPerPixel * 0.125f));
    if (format == DXGI_FORMAT_BC1_UNORM)
        bytes = (texels / 16) * 8;
    else if (format == DXGI_FORMAT_BC2_UNORM || format == DXGI_FORMAT_BC3_UNORM)
        bytes = texels;
    OX_ASSERT(_Mipmaps != 0, "CORE", "Mipmap count == 0");
    if (_Mipmaps > 1)
        bytes = Truncate((f32)bytes * 1.3333333f);
    // The fixed 14 or 27 bytes come after the mip factor and are not scaled: 256 x 256 BC1 with
    // mips gives 32768, then 43690, then 43704.
    if (format == DXGI_FORMAT_BC1_UNORM)
        bytes += 14;
    else if (format == DXGI_FORMAT_BC2_UNORM || format == DXGI_FORMAT_BC3_UNORM)
        bytes += 27;
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)bytes;
}
