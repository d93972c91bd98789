/*
 * Matches texts against five word lists and logs FilterSentence calls, all in one process-wide
 * state behind a single mutex. Lists are read from files, split into trimmed, lowered entries and
 * kept per language; IsBadWord lowers a copy of its text and looks for each entry of the chosen
 * lists in it. The first IsBadWord call loads the default folder unless tfWordFilterLoad ran
 * earlier. FilterSentence doesn't consult the lists: it only adds a record to a bounded log.
 * Functions ending in Locked expect the caller to hold the mutex.
 */
#include "tfWordFilter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "oxLog.h"
#include "tfWordFilterControl.h"

namespace
{
constexpr int kListCount = ELanguage_CHAT; // EN to CHAT have a file each

// The lock guards all the other fields, so take it before touching any of them.
struct WordFilterState
{
    std::mutex lock;
    bool loaded = false;
    std::array<std::vector<std::string>, kListCount> lists; // index: language - 1
    std::vector<tfWordFilterCall> calls;
};

WordFilterState& State()
{
    // Built on the first call, which the language makes thread-safe, so the state is ready even
    // for code that runs during static initialisation.
    static WordFilterState s_State;
    return s_State;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Letters, digits and bytes of multi-byte characters make words; the rest separates them.
bool IsWordByte(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and the last comparison would fail
    // without this cast.
    const unsigned char u = (unsigned char)c;
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

// Counting '\r' as a blank is what makes CR LF files work: lines are split at '\n' and the '\r'
// left over is trimmed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Fills one list from its file; a missing file or over-long lines give an Error.
int LoadList(const std::string& folder, EFilterLanguage language, std::vector<std::string>& entries)
{
    // Cleared before the file is opened, so a failed load leaves an empty list and not the entries
    // of the previous one.
    entries.clear();
    const std::string path = folder + "/" + tfWordFilterFileName(language);
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        OX_ERROR("WORDFILTER", "Word list %s could not be opened: its language matches nothing", path.c_str());
        return 0;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
    {
        OX_ERROR("WORDFILTER", "Word list %s could not be read: its language matches nothing", path.c_str());
        return 0;
    }
    const size_t skipped = tfWordFilterParseList(bytes.data(), bytes.size(), entries);
    if (skipped != 0)
        OX_ERROR("WORDFILTER", "Word list %s: %zu lines over %zu bytes skipped", path.c_str(), skipped,
                 size_t(TF_WORDFILTER_MAX_LINE));
    return 1;
}

// The caller must hold state.lock. IsBadWord calls this and not tfWordFilterLoad because
// std::mutex is not recursive: locking it again on the same thread is undefined behaviour.
void LoadLocked(WordFilterState& state, const std::string& folder, int* read)
{
    int count = 0;
    for (int i = 0; i < kListCount; ++i)
        count += LoadList(folder, EFilterLanguage(i + 1), state.lists[size_t(i)]);
    // Set even when no file could be read, so a missing folder is not tried again, with its
    // errors, on each IsBadWord call. Another attempt needs tfWordFilterLoad.
    state.loaded = true;
    if (read)
        *read = count;
}

// The log keeps the latest calls so that a long chat session does not grow it without end.
void RecordLocked(WordFilterState& state, tfWordFilterCall call)
{
    if (state.calls.size() >= TF_WORDFILTER_MAX_CALLS)
        state.calls.erase(state.calls.begin());
    state.calls.push_back(std::move(call));
}

// Whole-word or substring occurrence of a lowered entry in a lowered text.
bool Contains(const std::string& text, const std::string& entry, bool substring)
{
    // The search resumes one byte further on, because a rejected hit may be followed by a good
    // one: in "darning darn" the hit at 0 fails on the "i" and the one at 8 matches. Entries must
    // not be empty, which the parser ensures.
    for (size_t at = text.find(entry); at != std::string::npos; at = text.find(entry, at + 1))
    {
        if (substring)
            return true;
        const size_t end = at + entry.size();
        // Only the bytes next to the hit decide, and the ends of the text count as separators. For
        // "darn" in "oh darn it" the hit is at 3 and end is 7, both neighbours are blanks, so it
        // matches.
        if ((at == 0 || !IsWordByte(text[at - 1])) && (end == text.size() || !IsWordByte(text[end])))
            return true;
    }
    return false;
}
} // namespace

std::string tfWordFilterFileName(EFilterLanguage language)
{
    static const char* const s_Names[kListCount] = {"EN", "FR", "DE", "CITY", "CHAT"};
    // Must come before the lookup, as any int can arrive here. The names follow the enum order
    // from EN on: CITY is 4 and takes index 3.
    if (language < ELanguage_EN || language > ELanguage_CHAT)
        return std::string();
    return std::string("BadWords_") + s_Names[language - 1] + ".txt";
}

// Appends to entries without clearing them, so a caller that wants only this list passes an empty
// vector.
size_t tfWordFilterParseList(const char* bytes, size_t size, std::vector<std::string>& entries)
{
    size_t skipped = 0;
    size_t start = 0;
    while (start < size)
    {
        const void* newline = std::memchr(bytes + start, '\n', size - start);
        const size_t end = newline ? size_t((const char*)newline - bytes) : size;
        size_t first = start, last = end;
        while (first < last && IsBlank(bytes[first]))
            ++first;
        while (last > first && IsBlank(bytes[last - 1]))
            --last;
        // The limit applies to the raw line, with its blanks and '\r': 256 letters before a CR LF
        // make 257 bytes and are skipped. Over-long comment lines count as skipped too, since this
        // test comes first.
        if (end - start > TF_WORDFILTER_MAX_LINE)
            ++skipped;
        else if (last > first && bytes[first] != '#' && !std::memchr(bytes + first, '\0', last - first))
        {
            std::string entry(bytes + first, last - first);
            std::transform(entry.begin(), entry.end(), entry.begin(), LowerAscii);
            entries.push_back(std::move(entry));
        }
        // After a last line without a newline this is size + 1, which also ends the loop.
        start = end + 1;
    }
    return skipped;
}

int tfWordFilterLoad(const std::string& folder)
{
    WordFilterState& state = State();
    // Held while the files are read, so a concurrent IsBadWord waits and doesn't see half-replaced
    // lists.
    std::lock_guard<std::mutex> guard(state.lock);
    int read = 0;
    LoadLocked(state, folder, &read);
    return read;
}

bool IsBadWord(const char* text, EFilterLanguage language, bool substring)
{
    if (!text || language < ELanguage_EN || language > ELanguage_ALL)
        return false;
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerAscii);
    WordFilterState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.loaded)
        LoadLocked(state, "Data/Config", nullptr);
    // Indexes are language - 1: FR searches 1 to 1, ALL searches 0 to 4.
    const int first = language == ELanguage_ALL ? 0 : language - 1;
    const int last = language == ELanguage_ALL ? kListCount - 1 : language - 1;
    for (int i = first; i <= last; ++i)
        for (const std::string& entry : state.lists[size_t(i)])
            if (Contains(lowered, entry, substring))
                return true;
    return false;
}

void FilterSentence(const char* text, EFilterLanguage language)
{
    tfWordFilterCall call;
    call.languageForm = true;
    // A null text is stored as "", so the log doesn't tell the two apart.
    call.text = text ? text : "";
    call.language = int(language);
    WordFilterState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    RecordLocked(state, std::move(call));
}

void FilterSentence(const char* text, const char* second)
{
    tfWordFilterCall call;
    call.text = text ? text : "";
    call.second = second ? second : "";
    WordFilterState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    RecordLocked(state, std::move(call));
}

std::vector<tfWordFilterCall> tfWordFilterCalls()
{
    WordFilterState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // recording.
    return state.calls;
}

void tfWordFilterClearCalls()
{
    WordFilterState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.calls.clear();
}
