// Block compression of whole images, mip chains, resizing and format conversion.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tfDxtInternal.h"

using namespace DirectX;

namespace
{
// Compresses, decompresses, converts, resizes and builds mip chains, mostly by way of RGBA floats.
// The public functions release their output first, check the input, fill a local ScratchImage and
// move it out only on success, so a failure leaves the output empty and the source images must not
// belong to it. CodecOf routes block formats to DecodeImage or CompressImage, and ToFloat and
// FromFloat handle uncompressed ones. GenerateMipMaps and Resize share the two-pass filter in
// ResizeFloat, while GenerateMipMaps3D averages its own texel boxes.
constexpr HRESULT kNotImpl = (HRESULT)0x80004001;

enum class Codec
{
    None,
    BC1,
    BC2,
    BC3,
    BC4,
    BC5,
    BC6HU,
    BC6HS,
    BC7
};

// Plain and sRGB variants share a codec, as 71 and 72 do, because the blocks are coded alike. For
// a format without a case, Decompress answers E_INVALIDARG and Compress answers kNotImpl.
Codec CodecOf(DXGI_FORMAT fmt)
{
    switch ((uint32_t)fmt)
    {
    case 71:
    case 72:
        return Codec::BC1;
    case 74:
    case 75:
        return Codec::BC2;
    case 77:
    case 78:
        return Codec::BC3;
    case 80:
        return Codec::BC4;
    case 83:
        return Codec::BC5;
    case 95:
        return Codec::BC6HU;
    case 96:
        return Codec::BC6HS;
    case 98:
    case 99:
        return Codec::BC7;
    default:
        return Codec::None;
    }
}

// Chooses the target when Decompress is given DXGI_FORMAT_UNKNOWN. One- and two-channel blocks get
// one- and two-channel texels, and BC6H gets half floats because its values may exceed 1. The rest
// become 28, or 29 when the source is sRGB.
DXGI_FORMAT NaturalOf(DXGI_FORMAT fmt)
{
    switch ((uint32_t)fmt)
    {
    case 80:
        return (DXGI_FORMAT)61;
    case 83:
        return (DXGI_FORMAT)49;
    case 95:
    case 96:
        return (DXGI_FORMAT)10;
    default:
        return IsSRGB(fmt) ? (DXGI_FORMAT)29 : (DXGI_FORMAT)28;
    }
}

// Same layout (items, mips, cube) in another format.
TexMetadata WithFormat(const TexMetadata& md, DXGI_FORMAT fmt)
{
    TexMetadata out = md;
    out.format = fmt;
    return out;
}

// Accepts fewer images than the metadata describes, but not more. GenerateMipMaps and Resize
// therefore test each base index against n before using it.
bool ImagesMatch(const Image* images, size_t n, const TexMetadata& md)
{
    // The processing functions work on 2D images; volumes have their own mip builder.
    if (!images || n == 0 || n > md.arraySize * md.mipLevels || md.dimension != TEX_DIMENSION_TEXTURE2D)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (!images[i].pixels || images[i].format != md.format || images[i].width == 0 || images[i].height == 0)
            return false;
    return true;
}

size_t BlockBytes(Codec codec) { return (codec == Codec::BC1 || codec == Codec::BC4) ? 8 : 16; }

// These strings become counter names with "-encode" or "-decode" added, so changing one changes
// what tfDirectXTexGetCounter must be asked for. Both BC6H codecs share a name.
const char* CodecName(Codec codec)
{
    switch (codec)
    {
    case Codec::BC1:
        return "bc1";
    case Codec::BC2:
        return "bc2";
    case Codec::BC3:
        return "bc3";
    case Codec::BC4:
        return "bc4";
    case Codec::BC5:
        return "bc5";
    case Codec::BC6HU:
    case Codec::BC6HS:
        return "bc6h";
    case Codec::BC7:
        return "bc7";
    default:
        return "none";
    }
}

// Decodes one compressed image into RGBA floats, row after row.
void DecodeImage(const Image& src, Codec codec, std::vector<float>& texels)
{
    texels.assign(src.width * src.height * 4, 0.0f);
    // Rounded up so that partial blocks count: a width of 10 needs 3 blocks, which cover 12
    // columns.
    const size_t bw = (src.width + 3) / 4, bh = (src.height + 3) / 4;
    const size_t blockBytes = BlockBytes(codec);
    uint8_t block[64];
    uint16_t halves[48];
    float values[64];
    for (size_t by = 0; by < bh; ++by)
        for (size_t bx = 0; bx < bw; ++bx)
        {
            // For compressed images rowPitch spans one row of blocks, not one row of texels.
            const uint8_t* in = src.pixels + by * src.rowPitch + bx * blockBytes;
            // BC4 and BC5 write only one or two channels, so the others must start at zero instead
            // of keeping the previous block's values.
            std::memset(block, 0, sizeof block);
            switch (codec)
            {
            case Codec::BC1:
                tfdxt::DecodeBC1(in, block, true);
                break;
            case Codec::BC2:
                tfdxt::DecodeBC2(in, block);
                break;
            case Codec::BC3:
                tfdxt::DecodeBC3(in, block);
                break;
            case Codec::BC4:
                tfdxt::DecodeBC4(in, block, 4);
                break;
            case Codec::BC5:
                tfdxt::DecodeBC4(in, block, 4);
                // The second half of a BC5 block is the green channel: it starts at byte 1 and
                // steps 4 bytes, landing between the red values.
                tfdxt::DecodeBC4(in + 8, block + 1, 4);
                break;
            case Codec::BC7:
                tfdxt::DecodeBC7(in, block);
                break;
            default:
                break;
            }
            if (codec == Codec::BC6HU || codec == Codec::BC6HS)
            {
                tfdxt::DecodeBC6H(in, halves, codec == Codec::BC6HS);
                for (int i = 0; i < 16; ++i)
                {
                    // Three halves per texel spread into four floats. Values are not clamped here,
                    // so bright texels survive into a float target.
                    for (int c = 0; c < 3; ++c)
                        values[i * 4 + c] = tfdxt::HalfToFloat(halves[i * 3 + c]);
                    values[i * 4 + 3] = 1.0f;
                }
            }
            else
            {
                // These two codecs carry no alpha, so every fourth value is set to 1 rather than
                // to the cleared 0.
                const bool opaque = codec == Codec::BC4 || codec == Codec::BC5;
                for (int i = 0; i < 64; ++i)
                    values[i] = (opaque && (i & 3) == 3) ? 1.0f : block[i] / 255.0f;
            }
            for (int i = 0; i < 16; ++i)
            {
                // Texel 6 of block (2, 1) has column 2 and row 1 inside the block, so it lands at
                // x = 10, y = 5. The test below drops texels that pad the block past the image
                // edge.
                const size_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                if (x < src.width && y < src.height)
                    std::memcpy(&texels[(y * src.width + x) * 4], values + i * 4, 16);
            }
        }
    // Counts blocks, not images, and does so once per image so that the counter lock is not taken
    // for each block.
    tfdxt::Count((std::string(CodecName(codec)) + "-decode").c_str(), bw * bh);
}

// Float RGBA texels of an uncompressed image.
bool ToFloat(const Image& img, std::vector<float>& out)
{
    out.resize(img.width * img.height * 4);
    for (size_t y = 0; y < img.height; ++y)
        if (!tfdxt::LoadRow(img, y, &out[y * img.width * 4]))
            return false;
    return true;
}

// img is const only as a record; the texels behind its pixels pointer are overwritten.
bool FromFloat(const Image& img, const std::vector<float>& in)
{
    for (size_t y = 0; y < img.height; ++y)
        if (!tfdxt::StoreRow(img, y, &in[y * img.width * 4]))
            return false;
    return true;
}

// One source texel and its share of an output texel. The weights of one output add up to 1, apart
// from rounding, so a flat colour keeps its value.
struct Tap
{
    size_t index;
    float weight;
};

// Filter taps of one axis: area average when shrinking, linear when enlarging.
std::vector<std::vector<Tap>> Taps(size_t src, size_t dst, bool wrap)
{
    std::vector<std::vector<Tap>> taps(dst);
    const double scale = (double)src / (double)dst;
    for (size_t i = 0; i < dst; ++i)
    {
        // Equal sizes come this way too and give one tap of weight 1, a plain copy. The wrap
        // setting has no effect in this branch.
        if (scale >= 1.0)
        {
            // Output i covers the source span from a to b. From 5 texels to 2 the scale is 2.5, so
            // output 0 covers 0 to 2.5 and takes texels 0, 1, 2 with weights 0.4, 0.4, 0.2.
            const double a = i * scale, b = (i + 1) * scale;
            for (size_t j = (size_t)a; j < src && (double)j < b; ++j)
            {
                // The length of the overlap between texel j and the span; partly covered texels at
                // either end count for less.
                const double w = std::min(b, (double)j + 1) - std::max(a, (double)j);
                if (w > 0)
                    taps[i].push_back({j, (float)(w / scale)});
            }
        }
        else
        {
            // Maps texel centres, not corners. From 2 texels to 4, output 1 lands at 1.5 * 0.5 -
            // 0.5 = 0.25, so it takes 0.75 of texel 0 and 0.25 of texel 1.
            const double c = (i + 0.5) * scale - 0.5;
            const double f = std::floor(c);
            const double t = c - f;
            // Neighbours can fall outside the image: from 2 texels to 4, output 0 lies at -0.25
            // and asks for texel -1. Wrapping gives texel 1, clamping gives texel 0. The remainder
            // is taken twice because % keeps the sign of a negative number.
            auto at = [&](long long k) -> size_t {
                if (wrap)
                    return (size_t)(((k % (long long)src) + (long long)src) % (long long)src);
                return (size_t)std::clamp<long long>(k, 0, (long long)src - 1);
            };
            taps[i].push_back({at((long long)f), (float)(1.0 - t)});
            taps[i].push_back({at((long long)f + 1), (float)t});
        }
    }
    return taps;
}

// Filters along x into mid, which has the new width and the old height, then along y. Both buffers
// are summed into, so they must start at zero.
void ResizeFloat(const std::vector<float>& src, size_t sw, size_t sh, std::vector<float>& dst, size_t dw, size_t dh,
                 bool wrap)
{
    const auto tx = Taps(sw, dw, wrap), ty = Taps(sh, dh, wrap);
    std::vector<float> mid(dw * sh * 4, 0.0f);
    for (size_t y = 0; y < sh; ++y)
        for (size_t x = 0; x < dw; ++x)
            for (const Tap& t : tx[x])
                for (int c = 0; c < 4; ++c)
                    mid[(y * dw + x) * 4 + c] += src[(y * sw + t.index) * 4 + c] * t.weight;
    dst.assign(dw * dh * 4, 0.0f);
    for (size_t y = 0; y < dh; ++y)
        for (const Tap& t : ty[y])
            for (size_t x = 0; x < dw; ++x)
                for (int c = 0; c < 4; ++c)
                    dst[(y * dw + x) * 4 + c] += mid[(t.index * dw + x) * 4 + c] * t.weight;
}

HRESULT CompressImage(const Image& src, const Image& dst, Codec codec, float threshold)
{
    // Codecs without an encoder are turned away here, before anything is written, so the default
    // case of the later switch can only mean BC7.
    switch (codec)
    {
    case Codec::BC1:
    case Codec::BC2:
    case Codec::BC3:
    case Codec::BC4:
    case Codec::BC5:
    case Codec::BC7:
        break;
    default:
        return kNotImpl;
    }
    // RGBA8 sources are read as they are; other formats go through floats once.
    const bool bytes = src.format == (DXGI_FORMAT)28 || src.format == (DXGI_FORMAT)29;
    std::vector<float> texels;
    if (!bytes && !ToFloat(src, texels))
        return kNotImpl;
    const size_t bw = (src.width + 3) / 4, bh = (src.height + 3) / 4;
    const size_t blockBytes = BlockBytes(codec);
    // Rounding up keeps the "alpha below threshold" test exact for bytes: 0.5 gives 127.5 and then
    // 128, so 127 counts as transparent and 128 does not. Only BC1 receives this value.
    const float ref = threshold * 255.0f;
    const uint8_t alphaRef = (uint8_t)std::clamp(std::ceil(ref), 0.0f, 255.0f);
    // Rows of blocks [first, end); every block depends on its own texels only, so the bytes
    // are the same however the rows are shared among threads.
    auto encodeRows = [&](size_t first, size_t end) {
        uint8_t block[64];
        for (size_t by = first; by < end; ++by)
            for (size_t bx = 0; bx < bw; ++bx)
            {
                // Texels past the edge repeat the last row and column; the mask keeps them
                // out of the BC1-BC3 endpoint fit, as libsquish's own image call does.
                int mask = 0;
                for (int i = 0; i < 16; ++i)
                {
                    // In an image 5 texels wide and 4 high, the second block has only column 0
                    // inside, so the mask is 0x1111 and columns 1 to 3 repeat column 4 of the
                    // image.
                    const size_t ix = bx * 4 + (i & 3), iy = by * 4 + (i >> 2);
                    if (ix < src.width && iy < src.height)
                        mask |= 1 << i;
                    const size_t x = std::min(ix, src.width - 1);
                    const size_t y = std::min(iy, src.height - 1);
                    // Copying bytes avoids the trip through floats; the other path rounds the same
                    // way as ToByte does.
                    if (bytes)
                        std::memcpy(block + i * 4, src.pixels + y * src.rowPitch + x * 4, 4);
                    else
                        for (int c = 0; c < 4; ++c)
                            block[i * 4 + c] =
                                (uint8_t)(std::clamp(texels[(y * src.width + x) * 4 + c], 0.0f, 1.0f) * 255.0f + 0.5f);
                }
                uint8_t* out = dst.pixels + by * dst.rowPitch + bx * blockBytes;
                switch (codec)
                {
                case Codec::BC1:
                    tfdxt::EncodeBC1(block, out, true, alphaRef, mask);
                    break;
                case Codec::BC2:
                    tfdxt::EncodeBC2(block, out, mask);
                    break;
                case Codec::BC3:
                    tfdxt::EncodeBC3(block, out, mask);
                    break;
                case Codec::BC4:
                    // BC4, BC5 and BC7 take no mask, so for them the repeated edge texels are
                    // ordinary input.
                    tfdxt::EncodeBC4(block, 4, out);
                    break;
                case Codec::BC5:
                    tfdxt::EncodeBC4(block, 4, out);
                    // Green goes into the second 8 bytes, where DecodeImage expects it.
                    tfdxt::EncodeBC4(block + 1, 4, out + 8);
                    break;
                default:
                    tfdxt::EncodeBC7(block, out);
                    break;
                }
            }
    };
    // Large images are shared among a few threads, in bands of at least 16 block rows.
    const size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    // The smallest limit wins. A 256x256 image has 64 * 64 = 4096 blocks, which gives 1 worker and
    // no threads. At 1024x1024 the limits are 8, 65536 / 4096 = 16 and 256 / 16 + 1 = 17, so up to
    // 8 work if the hardware has them.
    const size_t workers = std::min({hardware, (size_t)8, std::max<size_t>(1, bw * bh / 4096), bh / 16 + 1});
    if (workers <= 1)
        encodeRows(0, bh);
    else
    {
        std::vector<std::thread> threads;
        // Rounded up so that the bands cover all rows; the last may be shorter. With 256 block
        // rows and 8 workers, each band has 32 rows, and the loop starts seven threads at rows 32
        // to 224.
        const size_t band = (bh + workers - 1) / workers;
        for (size_t first = band; first < bh; first += band)
            threads.emplace_back(encodeRows, first, std::min(bh, first + band));
        // The calling thread takes the first band itself, which is why the loop above starts at
        // band and not at 0.
        encodeRows(0, std::min(bh, band));
        // Destroying a std::thread that is still joinable ends the program, and the workers still
        // use this function's locals.
        for (std::thread& t : threads)
            t.join();
    }
    tfdxt::Count((std::string(CodecName(codec)) + "-encode").c_str(), bw * bh);
    return S_OK;
}
} // namespace

namespace DirectX
{
HRESULT Decompress(const Image* cImages, size_t nimages, const TexMetadata& md, DXGI_FORMAT format,
                   ScratchImage& images)
{
    images.Release();
    // The codec comes from the metadata; ImagesMatch then makes sure that each image has that same
    // format.
    const Codec codec = CodecOf(md.format);
    if (!ImagesMatch(cImages, nimages, md) || codec == Codec::None)
        return E_INVALIDARG;
    if (format == DXGI_FORMAT_UNKNOWN)
        format = NaturalOf(md.format);
    // The target must be a format that StoreRow can write, which is why the FromFloat result below
    // needs no test.
    if (IsCompressed(format) || !tfdxt::IsRowFormat(format))
        return E_INVALIDARG;
    ScratchImage out;
    HRESULT hr = out.Initialize(WithFormat(md, format));
    if (FAILED(hr))
        return hr;
    std::vector<float> texels;
    for (size_t i = 0; i < nimages; ++i)
    {
        // Images are paired by position, so the caller must pass them in the container's order:
        // all mips of item 0, then those of item 1.
        const Image& dst = out.GetImages()[i];
        // texels is sized from the source image but FromFloat reads it by the target's size, so a
        // mismatch would read past its end.
        if (dst.width != cImages[i].width || dst.height != cImages[i].height)
            return E_INVALIDARG;
        DecodeImage(cImages[i], codec, texels);
        FromFloat(dst, texels);
    }
    images = std::move(out);
    return S_OK;
}

HRESULT Compress(const Image* srcImages, size_t nimages, const TexMetadata& md, DXGI_FORMAT format, TEX_COMPRESS_FLAGS,
                 float threshold, ScratchImage& cImages)
{
    cImages.Release();
    // The source must be uncompressed and loadable. A problem with it gives E_INVALIDARG, while a
    // target without an encoder gives kNotImpl, so callers can tell the two apart.
    if (!ImagesMatch(srcImages, nimages, md) || IsCompressed(md.format) || !tfdxt::IsRowFormat(md.format))
        return E_INVALIDARG;
    // No encoder for the half-float blocks: refused, the caller reports it.
    const Codec codec = CodecOf(format);
    if (codec == Codec::None || codec == Codec::BC6HU || codec == Codec::BC6HS)
        return kNotImpl;
    ScratchImage out;
    HRESULT hr = out.Initialize(WithFormat(md, format));
    if (FAILED(hr))
        return hr;
    for (size_t i = 0; i < nimages; ++i)
    {
        // The threshold is a fraction of full alpha, scaled to bytes inside. Returning on failure
        // drops out, and cImages stays empty.
        hr = CompressImage(srcImages[i], out.GetImages()[i], codec, threshold);
        if (FAILED(hr))
            return hr;
    }
    cImages = std::move(out);
    return S_OK;
}

HRESULT GenerateMipMaps(const Image* srcImages, size_t nimages, const TexMetadata& md, TEX_FILTER_FLAGS filter,
                        size_t levels, ScratchImage& mipChain, bool)
{
    mipChain.Release();
    if (!ImagesMatch(srcImages, nimages, md) || IsCompressed(md.format) || !tfdxt::IsRowFormat(md.format))
        return E_INVALIDARG;
    const size_t full = tfdxt::FullChain(md.width, md.height);
    // Zero levels asks for the whole chain down to 1x1; asking for more than that is an error.
    if (levels == 0)
        levels = full;
    if (levels > full || levels < 1)
        return E_INVALIDARG;
    // Array size and cube flag carry over; only the mip count changes.
    TexMetadata chainMd = md;
    chainMd.mipLevels = levels;
    ScratchImage out;
    HRESULT hr = out.Initialize(chainMd);
    if (FAILED(hr))
        return hr;
    const bool wrap = (filter & TEX_FILTER_WRAP) == TEX_FILTER_WRAP;
    // Only an exact point setting selects picking. Any other mode in these bits uses the area
    // average.
    const bool point = (filter & 0xF00000) == TEX_FILTER_POINT;
    for (size_t item = 0; item < md.arraySize; ++item)
    {
        // Finds the item's base level by the mip count of the source, not of the new chain. With 3
        // source mips, item 1 starts at image 3.
        const size_t srcIndex = md.ComputeIndex(0, item, 0);
        if (srcIndex >= nimages)
            return E_INVALIDARG;
        std::vector<float> level, next;
        if (!ToFloat(srcImages[srcIndex], level))
            return E_INVALIDARG;
        FromFloat(*out.GetImage(0, item, 0), level);
        // Copy the base level's bytes exactly (no round trip through floats).
        for (size_t y = 0; y < md.height; ++y)
        {
            const Image* d = out.GetImage(0, item, 0);
            std::memcpy(d->pixels + y * d->rowPitch, srcImages[srcIndex].pixels + y * srcImages[srcIndex].rowPitch,
                        d->rowPitch);
        }
        size_t w = md.width, h = md.height;
        for (size_t l = 1; l < levels; ++l)
        {
            // Sides halve rounding down and stop at 1, matching ScratchImage::Initialize, so next
            // has the size of the image it is written to.
            const size_t nw = std::max<size_t>(w / 2, 1), nh = std::max<size_t>(h / 2, 1);
            if (point)
            {
                // Each output takes one source texel, found by integer scaling: from width 5 to 2,
                // output 1 reads column 1 * 5 / 2 = 2.
                next.assign(nw * nh * 4, 0.0f);
                for (size_t y = 0; y < nh; ++y)
                    for (size_t x = 0; x < nw; ++x)
                        std::memcpy(&next[(y * nw + x) * 4], &level[((y * h / nh) * w + x * w / nw) * 4],
                                    4 * sizeof(float));
            }
            else
                ResizeFloat(level, w, h, next, nw, nh, wrap);
            FromFloat(*out.GetImage(l, item, 0), next);
            // The next level is computed from these unrounded floats and not from the stored
            // texels, so rounding to the format does not build up down the chain.
            level.swap(next);
            w = nw, h = nh;
        }
    }
    mipChain = std::move(out);
    return S_OK;
}

HRESULT GenerateMipMaps3D(const Image* baseImages, size_t depth, TEX_FILTER_FLAGS filter, size_t levels,
                          ScratchImage& mipChain)
{
    mipChain.Release();
    if (!baseImages || depth == 0 || depth > tfdxt::kMaxVolumeSide)
        return E_INVALIDARG;
    const Image& base = baseImages[0];
    const DXGI_FORMAT format = base.format;
    if (IsCompressed(format) || !tfdxt::IsRowFormat(format))
        return E_INVALIDARG;
    // Each slice must match the first, since volume below is laid out with a single width and
    // height.
    for (size_t z = 0; z < depth; ++z)
        if (!baseImages[z].pixels || baseImages[z].format != format || baseImages[z].width != base.width ||
            baseImages[z].height != base.height)
            return E_INVALIDARG;
    const size_t full = tfdxt::FullChain(base.width, base.height, depth);
    if (levels == 0)
        levels = full;
    if (levels > full)
        return E_INVALIDARG;
    ScratchImage out;
    // Initialize3D also applies the volume limit to width and height, which were not tested above.
    HRESULT hr = out.Initialize3D(format, base.width, base.height, depth, levels);
    if (FAILED(hr))
        return hr;
    // The base level keeps its bytes; the levels below average (or, with the point filter, pick)
    // 2x2x2 texels of the level above, the last texel standing in where a side is odd.
    size_t w = base.width, h = base.height, d = depth;
    // The whole level is held as floats at 16 bytes per texel, so a 256x256x256 volume needs 256
    // MiB here in addition to the container.
    std::vector<float> volume(w * h * d * 4), slice;
    for (size_t z = 0; z < depth; ++z)
    {
        const Image* dst = out.GetImage(0, 0, z);
        // The two pitches may differ, so the copy goes row by row and takes the shorter one.
        for (size_t y = 0; y < h; ++y)
            std::memcpy(dst->pixels + y * dst->rowPitch, baseImages[z].pixels + y * baseImages[z].rowPitch,
                        std::min(dst->rowPitch, baseImages[z].rowPitch));
        if (!ToFloat(baseImages[z], slice))
            return E_INVALIDARG;
        std::copy(slice.begin(), slice.end(), volume.begin() + (std::ptrdiff_t)(z * w * h * 4));
    }
    const bool point = (filter & 0xF00000) == TEX_FILTER_POINT;
    std::vector<float> next;
    for (size_t l = 1; l < levels; ++l)
    {
        const size_t nw = std::max<size_t>(w / 2, 1), nh = std::max<size_t>(h / 2, 1), nd = std::max<size_t>(d / 2, 1);
        next.assign(nw * nh * nd * 4, 0.0f);
        for (size_t z = 0; z < nd; ++z)
            for (size_t y = 0; y < nh; ++y)
                for (size_t x = 0; x < nw; ++x)
                {
                    float* o = &next[((z * nh + y) * nw + x) * 4];
                    // Once a side has shrunk to 1, both entries are 0. The same texel is then read
                    // twice and the average still holds, so a flat axis needs no special case.
                    const size_t xs[2] = {std::min(2 * x, w - 1), std::min(2 * x + 1, w - 1)};
                    const size_t ys[2] = {std::min(2 * y, h - 1), std::min(2 * y + 1, h - 1)};
                    const size_t zs[2] = {std::min(2 * z, d - 1), std::min(2 * z + 1, d - 1)};
                    // One tap per axis reads just the first texel of the box; two read all eight.
                    const int taps = point ? 1 : 2;
                    for (int c = 0; c < taps; ++c)
                        for (int b = 0; b < taps; ++b)
                            for (int a = 0; a < taps; ++a)
                            {
                                const float* i = &volume[((zs[c] * h + ys[b]) * w + xs[a]) * 4];
                                for (int k = 0; k < 4; ++k)
                                    o[k] += i[k];
                            }
                    // Gives 1/8 for the average and 1 for a single pick.
                    const float scale = 1.0f / (float)(taps * taps * taps);
                    for (int k = 0; k < 4; ++k)
                        o[k] *= scale;
                }
        for (size_t z = 0; z < nd; ++z)
        {
            // FromFloat indexes from the start of its vector, so each slice is cut out of the
            // level before it is stored.
            slice.assign(next.begin() + (std::ptrdiff_t)(z * nw * nh * 4),
                         next.begin() + (std::ptrdiff_t)((z + 1) * nw * nh * 4));
            FromFloat(*out.GetImage(l, 0, z), slice);
        }
        // The finished level becomes the source of the next one, so the sizes must be updated
        // along with it.
        volume.swap(next);
        w = nw, h = nh, d = nd;
    }
    mipChain = std::move(out);
    return S_OK;
}

HRESULT Resize(const Image* srcImages, size_t nimages, const TexMetadata& md, size_t width, size_t height,
               TEX_FILTER_FLAGS filter, ScratchImage& result)
{
    result.Release();
    // Zero sizes must be refused here, before the filter divides by them.
    if (!ImagesMatch(srcImages, nimages, md) || IsCompressed(md.format) || !tfdxt::IsRowFormat(md.format) ||
        width == 0 || height == 0 || width > tfdxt::kMaxSide || height > tfdxt::kMaxSide)
        return E_INVALIDARG;
    TexMetadata outMd = md;
    outMd.width = width;
    outMd.height = height;
    // Only the top level of each item is resized; lower mips are dropped and need a
    // GenerateMipMaps call afterwards.
    outMd.mipLevels = 1;
    ScratchImage out;
    HRESULT hr = out.Initialize(outMd);
    if (FAILED(hr))
        return hr;
    // Wrapping joins opposite edges for tiled textures, and matters only on an axis that grows,
    // since the shrinking filter reads no texels outside the image.
    const bool wrap = (filter & TEX_FILTER_WRAP) == TEX_FILTER_WRAP;
    for (size_t item = 0; item < md.arraySize; ++item)
    {
        const size_t srcIndex = md.ComputeIndex(0, item, 0);
        // The list may be shorter than the metadata says, so an item without a base level ends the
        // call.
        if (srcIndex >= nimages)
            return E_INVALIDARG;
        std::vector<float> src, dst;
        ToFloat(srcImages[srcIndex], src);
        ResizeFloat(src, md.width, md.height, dst, width, height, wrap);
        FromFloat(*out.GetImage(0, item, 0), dst);
    }
    result = std::move(out);
    return S_OK;
}

HRESULT Convert(const Image* srcImages, size_t nimages, const TexMetadata& md, DXGI_FORMAT format, TEX_FILTER_FLAGS,
                float threshold, ScratchImage& result)
{
    result.Release();
    if (!ImagesMatch(srcImages, nimages, md) || IsCompressed(md.format) || IsCompressed(format))
        return E_INVALIDARG;
    // Valid but unsupported formats are reported as kNotImpl, apart from the bad arguments above.
    if (!tfdxt::IsRowFormat(md.format) || !tfdxt::IsRowFormat(format))
        return kNotImpl;
    ScratchImage out;
    HRESULT hr = out.Initialize(WithFormat(md, format));
    if (FAILED(hr))
        return hr;
    std::vector<float> texels;
    for (size_t i = 0; i < nimages; ++i)
    {
        // Values pass through without a gamma curve. Going from floats to bytes clamps, so 2.0 is
        // stored as 255.
        ToFloat(srcImages[i], texels);
        FromFloat(out.GetImages()[i], texels);
    }
    result = std::move(out);
    return S_OK;
}
} // namespace DirectX
