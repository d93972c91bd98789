// Cursor files (.cur, .ico and animated .ani) as the Win32 stand-in reads them: any bytes give an
// image whose pixels match its size and whose hot spot lies inside it, or a reason and nothing.
#include "tfFuzzSupport.h"
#include "tfWin32Cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfWin32CursorImage image;
    std::string why;
    if (tfWin32ReadCursorFile(data, size, image, why))
    {
        TF_FUZZ_CHECK(image.m_iWidth > 0 && image.m_iWidth <= 256);
        TF_FUZZ_CHECK(image.m_iHeight > 0 && image.m_iHeight <= 256);
        TF_FUZZ_CHECK(image.m_vRgba.size() == size_t(image.m_iWidth) * size_t(image.m_iHeight) * 4);
        TF_FUZZ_CHECK(image.m_iHotX >= 0 && image.m_iHotX < image.m_iWidth);
        TF_FUZZ_CHECK(image.m_iHotY >= 0 && image.m_iHotY < image.m_iHeight);
    }
    else
    {
        TF_FUZZ_CHECK(!why.empty());
        TF_FUZZ_CHECK(image.m_vRgba.empty());
    }
    return 0;
}
