/*
 * Holds the subtitle entries and the text of the last two updates. Load or LoadText comes first;
 * Update is then called with the movie time, and the two texts are compared.
 */
#pragma once
// Timed text of a movie: one line per entry, "start<TAB>end<TAB>text", times in ms.
#include <string>

#include "oxTypes.h"
#include "oxVector.h"

class mvSubtitleEntry
{
public:
    virtual ~mvSubtitleEntry() = default;
    std::string m_strText;
    // Position among the lines kept, counted from 0; empty lines are skipped.
    s32 m_s32Index = 0;
    f32 m_f32Start = 0;
    f32 m_f32End = 0;
};

class mvSubtitle
{
public:
    mvSubtitle();
    virtual ~mvSubtitle();
    mvSubtitle(const mvSubtitle&) = delete;
    mvSubtitle& operator=(const mvSubtitle&) = delete;

    void Clear();
    bool Load(const char* path, f32 movieLengthMs);
    // Parses file text (what Load reads).
    bool LoadText(const std::string& text, f32 movieLengthMs);
    void Update(f32 timeMs);

    u32 GetEntryCount() const { return m_u32Count; }
    const mvSubtitleEntry* GetEntry(u32 index) const
    {
        return index < m_apEntries.size() ? m_apEntries[index] : nullptr;
    }
    const std::string& GetCurrentText() const { return m_strCurrent; }
    const std::string& GetPreviousText() const { return m_strPrevious; }

private:
    // Owned here and deleted by Clear, which is why copying is disabled.
    oxVector<mvSubtitleEntry*> m_apEntries;
    u32 m_u32Count;
    std::string m_strPrevious;
    std::string m_strCurrent;
};
