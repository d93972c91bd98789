#include "mgUtils.h"

#include "oxLog.h"
#include "tfD3D11.h"

const char* mgUtils::GetFormatName(DXGI_FORMAT format)
{
    const tfDxgiFormatInfo* info = tfDxgiGetFormatInfo(format);
    return info && info->m_pName ? info->m_pName : "Unknown format";
}

u32 mgUtils::ComputeTextureMemorySize(u32 width, u32 height, u32 _Mipmaps, DXGI_FORMAT format)
{
    const tfDxgiFormatInfo* info = tfDxgiGetFormatInfo(format);
    const f64 bitsPerPixel = info ? (f64)info->m_uBitsPerPixel : 0.0;
    const u64 texels = (u64)width * height;
    u64 bytes = (u64)((f64)texels * (bitsPerPixel * 0.125));
    if (format == DXGI_FORMAT_BC1_UNORM)
        bytes = (texels / 16) * 8;
    else if (format == DXGI_FORMAT_BC2_UNORM || format == DXGI_FORMAT_BC3_UNORM)
        bytes = texels;
    OX_ASSERT(_Mipmaps != 0, "CORE", "Mipmap count == 0");
    if (_Mipmaps > 1)
        bytes = (u64)((f64)bytes * (f64)1.3333333f);
    if (format == DXGI_FORMAT_BC1_UNORM)
        bytes += 14;
    else if (format == DXGI_FORMAT_BC2_UNORM || format == DXGI_FORMAT_BC3_UNORM)
        bytes += 27;
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)bytes;
}
