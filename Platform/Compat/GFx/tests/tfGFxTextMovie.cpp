/*
 * Runs movie tests on texts kept in memory. Load stores a text under a name and asks the loader
 * for that movie; the loader calls back into OpenFile, which wraps a copy of the text in a file
 * object. SetUp must run before Load. TearDown releases what Load gathered and then checks that
 * the kit's live count is back at 0.
 */
#include "tfGFxTextMovie.h"

namespace
{
// A file over a copy of a text.
class TextFile : public GFxFile
{
public:
    TextFile(std::string path, std::string bytes) : m_sPath(std::move(path)), m_sBytes(std::move(bytes)) {}
    const char* GetFilePath() override { return m_sPath.c_str(); }
    int GetLength() override { return (int)m_sBytes.size(); }
    int Tell() override { return m_iPos; }
    int Read(void* buffer, int n) override
    {
        // A negative count reads nothing, and a count past the end is cut to what is left.
        const int count = n < 0 ? 0 : (n < BytesAvailable() ? n : BytesAvailable());
        std::memcpy(buffer, m_sBytes.data() + m_iPos, (size_t)count);
        m_iPos += count;
        return count;
    }
    int SkipBytes(int n) override
    {
        const int count = n < 0 ? 0 : (n < BytesAvailable() ? n : BytesAvailable());
        m_iPos += count;
        return count;
    }
    int BytesAvailable() override { return GetLength() - m_iPos; }
    int Seek(int offset, int) override
    {
        m_iPos = offset < 0 ? 0 : (offset > GetLength() ? GetLength() : offset);
        return m_iPos;
    }

private:
    std::string m_sPath;
    std::string m_sBytes;
    int m_iPos = 0;
};
} // namespace

GFxFile* tfTextOpener::OpenFile(const char* url)
{
    auto found = m_mFiles.find(url ? url : "");
    return found == m_mFiles.end() ? nullptr : new TextFile(found->first, found->second);
}

void tfTextMovieTest::SetUp()
{
    tfGFxReset();
    m_pLoader = new GFxLoader(false, false, nullptr);
    m_pOpener = new tfTextOpener();
    m_pLoader->SetState(GFxState_FileOpener, m_pOpener);
}

void tfTextMovieTest::TearDown()
{
    for (GFxMovieDef* def : m_vDefs)
        def->Release();
    m_vDefs.clear();
    // Drops the test's own reference; the loader drops the one it holds when it is deleted.
    m_pOpener->Release();
    delete m_pLoader;
    EXPECT_EQ(tfGFxGetLiveCount(), 0);
    tfGFxReset();
}

GFxMovieDef* tfTextMovieTest::Load(const std::string& text, const char* name)
{
    m_pOpener->m_mFiles[name] = text;
    GFxMovieDef* def = m_pLoader->CreateMovie(name);
    if (def)
        m_vDefs.push_back(def);
    return def;
}
