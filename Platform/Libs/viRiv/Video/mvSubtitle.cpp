/*
 * Reads subtitle text into a list of timed entries and picks the line for a given movie time. Load
 * reads the whole file and passes it to LoadText, which splits the lines and fills in missing
 * times from the movie's length. Update then keeps both the new and the previous text, so that the
 * caller can detect a change.
 */
#include "mvSubtitle.h"

#include <cstdlib>

#include "oxFile.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// Keeps the size within the u32 count given to Read.
const u64 kMaxSubtitleBytes = 0x7FFFFFFF;

// A decimal number, or 0 for an empty field or one that is not a number.
f32 TimeOf(const std::string& field) { return (f32)strtod(field.c_str(), nullptr); }
} // namespace

mvSubtitle::mvSubtitle() : m_u32Count(0) {}

mvSubtitle::~mvSubtitle() { Clear(); }

void mvSubtitle::Clear()
{
    for (mvSubtitleEntry* e : m_apEntries)
        OX_DELETE(e);
    m_apEntries.clear();
    m_u32Count = 0;
}

bool mvSubtitle::Load(const char* path, f32 movieLengthMs)
{
    // Done before opening, so a failed load leaves no lines of an earlier file.
    Clear();
    oxFile file;
    u64 size = 0;
    if (path && *path && file.Open(path, "rb"))
        size = file.GetSize64();
    std::string text;
    bool readable = file.IsOpen() && size <= kMaxSubtitleBytes;
    if (readable && size > 0)
    {
        text.resize((size_t)size);
        readable = file.Read(&text[0], 1, (u32)size) == (u32)size;
    }
    file.Close();
    if (!readable)
    {
        OX_ERROR("VIDEO", "Can't load %s", path ? path : "");
        return false;
    }
    return LoadText(text, movieLengthMs);
}

bool mvSubtitle::LoadText(const std::string& text, f32 movieLengthMs)
{
    Clear();
    size_t begin = 0;
    while (begin < text.size())
    {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        if (line.empty())
            continue;
        mvSubtitleEntry* e = OX_NEW(0) mvSubtitleEntry;
        // Only the first two tabs separate fields; later ones stay in the text. Without any tab
        // the whole line is read as the start time.
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
        e->m_f32Start = TimeOf(line.substr(0, tab1));
        if (tab1 != std::string::npos)
            e->m_f32End =
                TimeOf(line.substr(tab1 + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab1 - 1));
        if (tab2 != std::string::npos)
            e->m_strText = line.substr(tab2 + 1);
        e->m_s32Index = (s32)m_apEntries.size();
        m_apEntries.push_back(e);
    }
    m_u32Count = (u32)m_apEntries.size();
    if (m_u32Count == 0)
        return false;
    // A first line without an end time marks the file as untimed. Three lines in 9000 ms get
    // 0-2999, 3000-5999 and 6000-9000.
    if (m_apEntries.front()->m_f32End == 0.0f)
    {
        const f32 step = movieLengthMs / (f32)m_u32Count;
        for (u32 i = 0; i + 1 < m_u32Count; ++i)
        {
            m_apEntries[i]->m_f32End = (f32)(i + 1) * step - 1.0f;
            m_apEntries[i + 1]->m_f32Start = (f32)(i + 1) * step;
        }
        m_apEntries.back()->m_f32End = movieLengthMs;
    }
    if (m_apEntries.back()->m_f32End == 0.0f)
        m_apEntries.back()->m_f32End = movieLengthMs;
    return true;
}

void mvSubtitle::Update(f32 timeMs)
{
    m_strPrevious = m_strCurrent;
    m_strCurrent.clear();
    for (const mvSubtitleEntry* e : m_apEntries)
    {
        // The first entry that has not ended decides, so entries must be in time order and a later
        // overlapping one stays hidden. In a gap that entry has not started, and the text stays
        // empty.
        if (e->m_f32End >= timeMs)
        {
            if (timeMs >= e->m_f32Start)
                m_strCurrent = e->m_strText;
            break;
        }
    }
}
