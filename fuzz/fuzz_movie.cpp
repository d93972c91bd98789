// Interface movie descriptions: the input is the movie file the loader opens (its image
// references open nothing). A loaded movie is instanced, laid out, hit-tested, clicked
// and advanced, and every kit object is gone afterwards.
#include <cstring>
#include <string>

#include "tfFuzzSupport.h"
#include "tfGFx.h"
#include "tfGFxControl.h"

namespace
{
// Keeps its own copy of the bytes. Read, SkipBytes and Seek all hold the position between 0 and
// the length, so BytesAvailable never goes negative and the copy in Read stays inside the string.
class FuzzMovieFile : public GFxFile
{
public:
    FuzzMovieFile(const uint8_t* data, size_t size) : m_sBytes((const char*)data, size) {}
    const char* GetFilePath() override { return "movie.txt"; }
    int GetLength() override { return (int)m_sBytes.size(); }
    int Tell() override { return m_iPos; }
    int Read(void* buffer, int n) override
    {
        // A negative request must become 0 before the cast to size_t, where it would turn huge.
        // With 10 bytes and position 7, a request for 5 copies and returns 3.
        const int count = n < BytesAvailable() ? (n < 0 ? 0 : n) : BytesAvailable();
        std::memcpy(buffer, m_sBytes.data() + m_iPos, (size_t)count);
        m_iPos += count;
        return count;
    }
    int SkipBytes(int n) override
    {
        const int count = n < BytesAvailable() ? (n < 0 ? 0 : n) : BytesAvailable();
        m_iPos += count;
        return count;
    }
    int BytesAvailable() override { return GetLength() - m_iPos; }
    int Seek(int offset, int origin) override
    {
        // Added up in 64 bits so that a large offset cannot overflow int before the clamp. Any
        // origin but Seek_Set and Seek_Cur counts from the end: with 10 bytes, offset -4 gives 6,
        // and offset 5 gives 15, cut to 10.
        long long target = origin == Seek_Set   ? offset
                           : origin == Seek_Cur ? (long long)m_iPos + offset
                                                : (long long)GetLength() + offset;
        m_iPos = target < 0 ? 0 : target > GetLength() ? GetLength() : (int)target;
        return m_iPos;
    }

private:
    std::string m_sBytes;
    int m_iPos = 0;
};

class FuzzMovieOpener : public GFxFileOpener
{
public:
    FuzzMovieOpener(const uint8_t* data, size_t size) : m_pData(data), m_uSize(size) {}
    GFxFile* OpenFile(const char* url) override
    {
        // Each matching call returns a new file at position 0, and the opener keeps no pointer to
        // it.
        if (url && std::strcmp(url, "movie.txt") == 0)
            return new FuzzMovieFile(m_pData, m_uSize);
        return nullptr;
    }

private:
    // Borrowed from the caller, so the input must outlive the opener.
    const uint8_t* m_pData;
    size_t m_uSize;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfGFxReset();
    {
        // Scoped to this block so that the loader is destroyed before the live count is checked.
        GFxLoader loader(true, true, nullptr);
        auto* opener = new FuzzMovieOpener(data, size);
        loader.SetState(GFxState_FileOpener, opener);
        opener->Release();
        if (GFxMovieDef* def = loader.CreateMovie("movie.txt"))
        {
            if (GFxMovieView* view = def->CreateInstance(true))
            {
                view->SetViewport(400, 300, 0, 0, 400, 300);
                // These points come from the movie's shapes, so they may lie outside the viewport.
                for (const GFxMovieDef::Shape& shape : def->GetShapes())
                    view->HitTest(shape.m_oRect.m_fLeft, shape.m_oRect.m_fTop);
                GFxEvent down;
                down.m_eType = GFxEvent::MouseDown;
                view->HandleEvent(down);
                view->Advance(0.5f);
                view->Release();
            }
            def->Release();
        }
    }
    TF_FUZZ_CHECK(tfGFxGetLiveCount() == 0);
    return 0;
}
