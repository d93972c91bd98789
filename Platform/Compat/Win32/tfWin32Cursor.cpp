/*
 * Decodes the bytes of a cursor or icon file into RGBA pixels, top row first, with a hot spot. The
 * entry point at the end tells an animated RIFF file from a plain one by its signature. The
 * animated path looks for the first frame and hands it to the directory reader, which passes the
 * first listed image on to the bitmap decoder. Each stage gets a slice of the data and checks
 * sizes against that slice before reading on. A failure travels back as false with the reason in
 * why.
 */
#include "tfWin32Cursor.h"

#include <cstring>

namespace
{
const size_t kInfoHeader = 40;
// Bounds the pixel buffer: 256 x 256 x 4 is 262144 bytes at most.
const int kMaxSide = 256;

// Assembling single bytes, low byte first, works at odd addresses and on either host byte order.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// One device-independent bitmap of an icon directory entry: header, palette, colour rows and
// the transparency mask, rows bottom first.
bool ReadDib(const uint8_t* data, size_t size, tfWin32CursorImage& image, std::string& why)
{
    // The comma expression stores the reason and then returns false; the same form is used for the
    // other failures.
    if (size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0)
        return why = "compressed (PNG) cursor images are not read", false;
    if (size < kInfoHeader)
        return why = "the image is shorter than its header", false;
    const uint32_t headerSize = U32(data);
    const int32_t width = int32_t(U32(data + 4));
    // The stored height counts the colour rows and the mask rows together: a 32 x 32 image stores
    // 64. An odd or negative value is refused.
    const int32_t doubleHeight = int32_t(U32(data + 8));
    const uint16_t bits = U16(data + 14);
    const uint32_t compression = U32(data + 16);
    const uint32_t used = U32(data + 32);
    if (headerSize < kInfoHeader || headerSize > size)
        return why = "the image header size is out of range", false;
    if (width <= 0 || width > kMaxSide || doubleHeight <= 0 || doubleHeight > 2 * kMaxSide || doubleHeight % 2)
        return why = "the image size is out of range", false;
    if (compression != 0)
        return why = "compressed bitmaps are not read", false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return why = "unsupported bits per pixel", false;
    const int height = doubleHeight / 2;
    size_t colours = 0;
    if (bits <= 8)
    {
        const size_t most = size_t(1) << bits;
        // Zero means a full palette, for example 16 entries at 4 bits. A shorter palette is
        // accepted.
        colours = used ? used : most;
        if (colours > most)
            return why = "the palette is larger than the depth allows", false;
    }
    const size_t paletteAt = headerSize;
    const size_t colourAt = paletteAt + 4 * colours;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, giving 8 words or 32 bytes.
    const size_t colourStride = ((size_t(width) * bits + 31) / 32) * 4;
    const size_t maskStride = ((size_t(width) + 31) / 32) * 4;
    const size_t maskAt = colourAt + colourStride * size_t(height);
    const bool hasMask = maskAt + maskStride * size_t(height) <= size;
    // Only 32-bit images may come without a mask, because their pixels have room for alpha.
    if (maskAt > size || (!hasMask && bits != 32))
        return why = "the image rows run past the end of the file", false;
    image.m_iWidth = width;
    image.m_iHeight = height;
    image.m_vRgba.assign(size_t(width) * size_t(height) * 4, 0);
    // Stays false when every alpha byte of a 32-bit image is zero. The mask then supplies the
    // alpha; otherwise the mask is ignored.
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y)
    {
        // Rows are stored bottom first, so output row 0 reads the last stored one.
        const uint8_t* row = data + colourAt + colourStride * size_t(height - 1 - y);
        uint8_t* out = image.m_vRgba.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, out += 4)
        {
            uint8_t b = 0, g = 0, r = 0, a = 255;
            if (bits == 32 || bits == 24)
            {
                const uint8_t* p = row + size_t(x) * (bits / 8);
                b = p[0];
                g = p[1];
                r = p[2];
                if (bits == 32)
                {
                    a = p[3];
                    anyAlpha = anyAlpha || a != 0;
                }
            }
            else
            {
                const size_t bit = size_t(x) * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shift 8 - 4 - 4 = 0, the low half.
                const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index beyond a short palette leaves the pixel black.
                if (index < colours)
                {
                    const uint8_t* c = data + paletteAt + 4 * index;
                    b = c[0];
                    g = c[1];
                    r = c[2];
                }
            }
            out[0] = r;
            out[1] = g;
            out[2] = b;
            out[3] = a;
        }
    }
    // Without colour alpha the mask says which pixels show (a set bit is transparent).
    if (hasMask && (bits != 32 || !anyAlpha))
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* row = data + maskAt + maskStride * size_t(height - 1 - y);
            for (int x = 0; x < width; ++x)
                image.m_vRgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] =
                    (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
        }
    return true;
}

bool ReadIconDirectory(const uint8_t* data, size_t size, tfWin32CursorImage& image, std::string& why)
{
    if (size < 6 || U16(data) != 0 || (U16(data + 2) != 1 && U16(data + 2) != 2))
        return why = "not a cursor or icon file", false;
    const bool cursor = U16(data + 2) == 2;
    const size_t count = U16(data + 4);
    if (count == 0)
        return why = "the file lists no image", false;
    // The header takes 6 bytes and each entry 16. The whole list must fit, although just the first
    // entry is used.
    if (6 + 16 * count > size)
        return why = "the image list runs past the end of the file", false;
    const uint8_t* entry = data + 6;
    const uint32_t bytes = U32(entry + 8);
    const uint32_t offset = U32(entry + 12);
    // Subtracting avoids a 32-bit wrap: offset 0xFFFFFFF0 plus 0x20 bytes would come out as 0x10.
    if (offset > size || bytes > size - offset)
        return why = "the first image lies outside the file", false;
    if (!ReadDib(data + offset, bytes, image, why))
        return false;
    // Cursor entries keep the hot spot in these fields; icons use them for other data, so the
    // centre is taken: (16, 16) for 32 x 32.
    image.m_iHotX = cursor ? U16(entry + 4) : image.m_iWidth / 2;
    image.m_iHotY = cursor ? U16(entry + 6) : image.m_iHeight / 2;
    if (image.m_iHotX >= image.m_iWidth || image.m_iHotY >= image.m_iHeight)
        return why = "the hot spot lies outside the image", false;
    return true;
}

// The first "icon" chunk of the "fram" list of a RIFF "ACON" file.
bool ReadAnimated(const uint8_t* data, size_t size, tfWin32CursorImage& image, std::string& why)
{
    const uint32_t riffSize = U32(data + 4);
    // The RIFF size leaves out the first 8 bytes. A size larger than the data is cut to what is
    // there. The caller has checked for at least 12 bytes, so size - 8 cannot wrap.
    size_t end = riffSize <= size - 8 ? 8 + size_t(riffSize) : size;
    size_t at = 12;
    while (at + 8 <= end)
    {
        const uint8_t* id = data + at;
        const size_t chunk = U32(data + at + 4);
        const size_t body = at + 8;
        if (chunk > end - body)
            return why = "a chunk runs past the end of the file", false;
        if (std::memcmp(id, "LIST", 4) == 0 && chunk >= 4 && std::memcmp(data + body, "fram", 4) == 0)
        {
            size_t in = body + 4;
            const size_t listEnd = body + chunk;
            while (in + 8 <= listEnd)
            {
                const size_t frame = U32(data + in + 4);
                if (frame > listEnd - (in + 8))
                    return why = "a frame runs past the end of its list", false;
                if (std::memcmp(data + in, "icon", 4) == 0)
                    return ReadIconDirectory(data + in + 8, frame, image, why);
                in += 8 + frame + (frame & 1);
            }
        }
        // Chunks start at even distances: a body of 5 bytes is followed by one padding byte, which
        // the chunk size does not count.
        at = body + chunk + (chunk & 1);
    }
    return why = "the animated cursor has no frame", false;
}
} // namespace

bool tfWin32ReadCursorFile(const uint8_t* data, size_t size, tfWin32CursorImage& image, std::string& why)
{
    image = tfWin32CursorImage();
    bool ok = false;
    if (data && size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "ACON", 4) == 0)
        ok = ReadAnimated(data, size, image, why);
    else if (data)
        ok = ReadIconDirectory(data, size, image, why);
    else
        why = "no bytes";
    // The pixels may already be filled in when the hot spot check fails, so the image is emptied
    // again. On success why is left untouched.
    if (!ok)
        image = tfWin32CursorImage();
    return ok;
}
