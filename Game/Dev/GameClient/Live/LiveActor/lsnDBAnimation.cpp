/*
 * Finds motions by meaning: files are filed by the parts of their title, and a request for
 * (prefix, name) is answered from lists resolved beforehand. LoadAll runs its three steps in a
 * fixed order, since each reads what the earlier ones filled: the motion lists, the names counted
 * from their keys, then the shortcuts. A shortcut is a pointer to a list inside the motion table,
 * so the two tables must be emptied together. Requests read only the shortcuts, and the motions
 * themselves come from the engine's motion bank.
 */
#include "lsnDBAnimation.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "cbPools.h"
#include "lmdLiveRandom.h"
#include "mgEngineDx.h"
#include "motActorMotionBank.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxRepeatedReport.h"
#include "oxVector.h"

namespace
{
const char* const kAnimationChannel = "LIVE";

std::string AnimationLower(std::string text)
{
    // The cast is needed because std::tolower is undefined for negative values other than EOF,
    // which bytes above 127 become where char is signed.
    for (char& c : text)
        c = (char)std::tolower((unsigned char)c);
    return text;
}

// Lower case, '\' turned into '/'.
std::string AnimationNormalise(const std::string& path)
{
    std::string out = AnimationLower(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// The pieces between the "_" separators: as many as the separators, plus one when text follows
// the last one.
std::vector<std::string> SplitAtUnderscore(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        // Two separators in a row give an empty piece, so "a__ca_walk1" still has four; "a_ma_ca_"
        // has only three, as nothing follows its last separator.
        const size_t separator = text.find('_', start);
        if (separator == std::string::npos)
        {
            if (start < text.size())
                parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, separator - start));
        start = separator + 1;
    }
}

// Cuts the trailing decimal digits off text; their value, or 0 when there are none or they do
// not fit in 32 bits.
u32 CutTrailingNumber(std::string& text)
{
    size_t first = text.size();
    while (first > 0 && std::isdigit((unsigned char)text[first - 1]))
        --first;
    u64 value = 0;
    bool fits = true;
    for (size_t i = first; i < text.size(); ++i)
    {
        value = value * 10 + (u64)(text[i] - '0');
        // Tested after each digit, so value is at most UINT32_MAX before the next step and the
        // 64-bit sum cannot wrap.
        if (value > UINT32_MAX)
        {
            fits = false;
            break;
        }
    }
    // The digits go even when their value does not fit: "walk02" gives "walk" and 2,
    // "walk4294967296" gives "walk" and 0.
    text.resize(first);
    return fits ? (u32)value : 0u;
}

// The listed paths of the pattern below the folder (subfolders included), in ascending order.
std::vector<std::string> ListSorted(const std::string& folder, const char* pattern)
{
    oxVString listed;
    oxFileFunc::ListFilesToVector(listed, oxString(folder.c_str()), oxString(pattern), false, true);
    std::vector<std::string> paths;
    paths.reserve(listed.size());
    for (const oxString& path : listed)
        paths.emplace_back(path.c_str());
    // Makes the results independent of the listing's own order: the order inside each motion list,
    // and which character writes a shared shortcut last.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string TitleOf(const std::string& path)
{
    return AnimationLower(oxFileFunc::GetFileTitle(oxString(path.c_str())).c_str());
}

// The prefixes a character of kind g and type t is served by, most specific first.
std::vector<std::string> PrefixChain(const std::string& g, const std::string& t)
{
    std::vector<std::string> chain;
    // For "ma" and "ca" the chain is ma_ca, ma_gen, ad_ca, ad_gen, al_ca, al_gen. A kind outside
    // the three groups below gets only the first two and does not fall back to "al".
    chain.push_back(g + "_" + t);
    chain.push_back(g + "_gen");
    std::string group;
    if (g == "fa" || g == "ma")
        group = "ad";
    else if (g == "fc" || g == "mc")
        group = "ch";
    else if (g == "fo" || g == "mo")
        group = "ol";
    if (!group.empty())
        for (const char* level : {group.c_str(), "al"})
        {
            chain.push_back(std::string(level) + "_" + t);
            chain.push_back(std::string(level) + "_gen");
        }
    return chain;
}
} // namespace

lsnDBAnimation::lsnDBAnimation() : lsnDBAnimation(s_szAnimationFolder, s_szCharacterFolder) {}

lsnDBAnimation::lsnDBAnimation(const char* animationFolder, const char* characterFolder)
    : m_sAnimationFolder(animationFolder ? animationFolder : "")
    , m_sCharacterFolder(characterFolder ? characterFolder : "")
{}

lsnDBAnimation::~lsnDBAnimation()
{
    // Left over after a missing Destroy: the tables are the database's.
    m_vResidentMotions.clear();
    if (m_pCtShortcuts)
        OX_DELETE(m_pCtShortcuts);
    if (m_pCtAnimations)
        OX_DELETE(m_pCtAnimations);
    if (m_pCtMotions)
        OX_DELETE(m_pCtMotions);
}

bool lsnDBAnimation::Init()
{
    const bool result = clDB::Init();
    // Tables that exist are kept with their content, so a second Init neither leaks nor empties
    // them.
    if (!m_pCtMotions)
        m_pCtMotions = OX_NEW(E_POOL_LIVE) MotionTable();
    if (!m_pCtAnimations)
        m_pCtAnimations = OX_NEW(E_POOL_LIVE) AnimationTable();
    if (!m_pCtShortcuts)
        m_pCtShortcuts = OX_NEW(E_POOL_LIVE) ShortcutTable();
    return result;
}

void lsnDBAnimation::EmptyTables()
{
    // Shortcuts point at lists owned by the motion table, so none may remain once that table is
    // cleared.
    if (m_pCtShortcuts)
        m_pCtShortcuts->clear();
    if (m_pCtAnimations)
        m_pCtAnimations->clear();
    if (m_pCtMotions)
        m_pCtMotions->clear();
    m_vResidentMotions.clear();
}

bool lsnDBAnimation::Shutdown()
{
    // The table objects stay allocated, so a later load can fill them again without another Init.
    EmptyTables();
    return clDB::Shutdown();
}

bool lsnDBAnimation::Destroy()
{
    m_vResidentMotions.clear();
    if (m_pCtShortcuts)
        OX_DELETE(m_pCtShortcuts);
    // The null keeps the destructor from deleting the table a second time and makes FindShortcut
    // answer null from here on.
    m_pCtShortcuts = nullptr;
    if (m_pCtAnimations)
        OX_DELETE(m_pCtAnimations);
    m_pCtAnimations = nullptr;
    if (m_pCtMotions)
        OX_DELETE(m_pCtMotions);
    m_pCtMotions = nullptr;
    return clDB::Destroy();
}

bool lsnDBAnimation::StageHook(u32) { return false; }

bool lsnDBAnimation::LoadAll()
{
    if (!LoadMotions())
        return false;
    if (!BuildAnimationNames())
        return false;
    return BuildShortcuts();
}

motActorMotionBank* lsnDBAnimation::MotionBank()
{
    mgEngineDx* engine = g_pEngine;
    return engine ? engine->GetMotionBank() : nullptr;
}

bool lsnDBAnimation::s_SplitMotionTitle(const std::string& title, MotionTitle& out)
{
    out = MotionTitle();
    std::vector<std::string> parts = SplitAtUnderscore(title);
    if (parts.size() <= 3)
        return false;
    // "a_ma_ca_sit_down02[big_chair]" is cut into six pieces; those from the fourth on are joined
    // again as "sit_down02[big_chair]", so names and tags may contain underscores.
    std::string animation = parts[3];
    for (size_t i = 4; i < parts.size(); ++i)
        animation += "_" + parts[i];
    const size_t open = animation.find('[');
    if (open != std::string::npos)
    {
        const size_t close = animation.find(']', open + 1);
        if (close != std::string::npos)
        {
            // In that example the tag is "big_chair" and "sit_down02" remains; text after the "]"
            // is dropped. Without a closing bracket the "[" stays part of the name.
            out.m_sTag = animation.substr(open + 1, close - open - 1);
            animation.resize(open);
        }
    }
    // Done after the tag is off, since only digits at the very end are found: here variant 2 and
    // the name "sit_down".
    out.m_uVariant = CutTrailingNumber(animation);
    out.m_sKind = parts[1];
    out.m_sType = parts[2];
    out.m_sName = animation;
    return true;
}

bool lsnDBAnimation::FileMotion(const std::string& path, const MotionTitle& title)
{
    // LoadMotions reports a missing table once.
    if (!m_pCtMotions)
        return false;
    // "a_ma_ca_01" gets this far: it has four pieces, but the last is all number and leaves no
    // name.
    if (title.m_sName.empty())
    {
        OX_ERROR(kAnimationChannel, "[DB] [Animation] # invalid entry '%s' : no animation name.", path.c_str());
        return false;
    }
    const std::string key = title.m_sKind + "_" + title.m_sType + "_" + title.m_sName;
    const oxFixedString file(path.c_str());
    bool filed = false;
    // Variant 0 only bars the general list: "a_ma_ca_sit[chair]" is reported, yet still filed
    // below under "ma_ca_sit[chair]".
    if (title.m_uVariant != 0)
    {
        (*m_pCtMotions)[key].push_back(file);
        filed = true;
    }
    else
        OX_ERROR(kAnimationChannel, "[DB] [Animation] # invalid entry '%s' : anim '%s' : invalid index.", path.c_str(),
                 title.m_sName.c_str());
    // A file with both a variant and a tag sits in two lists, so a request for the plain name can
    // also draw tagged motions.
    if (!title.m_sTag.empty())
    {
        (*m_pCtMotions)[key + "[" + title.m_sTag + "]"].push_back(file);
        filed = true;
    }
    return filed;
}

bool lsnDBAnimation::AddMotionFile(const std::string& listed, std::string& path, MotionTitle& title)
{
    path = AnimationNormalise(listed);
    if (!s_SplitMotionTitle(TitleOf(path), title))
    {
        OX_ERROR(kAnimationChannel, "[DB] [Animation] ## invalid entry '%s' : does not divide in 4 atomics.",
                 path.c_str());
        return false;
    }
    // The result is not passed on: the answer concerns the split alone, so LoadMotions still
    // considers an idle motion that got no key.
    FileMotion(path, title);
    return true;
}

bool lsnDBAnimation::LoadMotions()
{
    OX_ASSERT_TEXT(NULL != m_pCtMotions, kAnimationChannel, "( NULL != m_pCtMotions )",
                   "[lsnDBAnimation] NULL pointer.");
    // Without this a reload would file every path twice. The shortcuts stay empty until
    // BuildShortcuts has run.
    EmptyTables();
    // The motion files refused for one reason are one report for the folder.
    oxRepeatedReportScope once(m_sAnimationFolder.c_str());
    motActorMotionBank* bank = nullptr;
    bool askedBank = false;
    for (const std::string& listed : ListSorted(m_sAnimationFolder, s_szMotionPattern))
    {
        std::string path;
        MotionTitle title;
        if (!AddMotionFile(listed, path, title))
            continue;
        // The word may stand anywhere in the name, so "sit_idle" counts; the tag is not searched.
        if (title.m_sName.find("idle") == std::string::npos)
            continue;
        const oxString file(path.c_str());
        // The limit itself is excluded: a file of exactly 524288 bytes is not kept.
        if (oxFileFunc::GetFileSize(file) >= E_RESIDENT_MAX_BYTES)
            continue;
        if (!askedBank)
        {
            // Quietly none without an engine (a server or a tool): the idles then load on first use.
            mgEngineDx* engine = mgEngineDx::s_GetInstance();
            bank = engine ? engine->GetMotionBank() : nullptr;
            askedBank = true;
        }
        if (bank)
            if (motActorMotionPtr motion = bank->GetMotion(file))
                m_vResidentMotions.push_back(motion);
    }
    return true;
}

bool lsnDBAnimation::BuildAnimationNames()
{
    OX_ASSERT_TEXT(NULL != m_pCtMotions, kAnimationChannel, "( NULL != m_pCtMotions )",
                   "[lsnDBAnimation] NULL pointer.");
    OX_ASSERT_TEXT(NULL != m_pCtAnimations, kAnimationChannel, "( NULL != m_pCtAnimations )",
                   "[lsnDBAnimation] NULL pointer.");
    if (!m_pCtMotions || !m_pCtAnimations)
        return true;
    for (const auto& entry : *m_pCtMotions)
    {
        const std::string& key = entry.first;
        // Titles are split at every underscore, so kind and type hold none and the name starts
        // after the second: "ma_ca_sit_down" gives "sit_down".
        const size_t first = key.find('_');
        const size_t second = first == std::string::npos ? std::string::npos : key.find('_', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string rest = key.substr(second + 1);
        // Counts keys, not files: ten variants of "ma_ca_walk" add 1 and "fa_ca_walk" adds
        // another. Nothing is emptied here, so running this again without LoadMotions raises the
        // counts further.
        ++(*m_pCtAnimations)[rest];
        const size_t open = rest.find('[');
        if (open != std::string::npos && open + 1 < rest.size())
        {
            // The tag without its brackets: after "[" up to the character before the last.
            const std::string tag = rest.substr(open + 1, rest.size() - open - 2);
            if (!tag.empty())
                ++(*m_pCtAnimations)[tag];
        }
    }
    return true;
}

bool lsnDBAnimation::BuildShortcuts()
{
    OX_ASSERT_TEXT(NULL != m_pCtMotions, kAnimationChannel, "( NULL != m_pCtMotions )",
                   "[lsnDBAnimation] NULL pointer.");
    OX_ASSERT_TEXT(NULL != m_pCtAnimations, kAnimationChannel, "( NULL != m_pCtAnimations )",
                   "[lsnDBAnimation] NULL pointer.");
    OX_ASSERT_TEXT(NULL != m_pCtShortcuts, kAnimationChannel, "( NULL != m_pCtShortcuts )",
                   "[lsnDBAnimation] NULL pointer.");
    if (!m_pCtMotions || !m_pCtAnimations || !m_pCtShortcuts)
        return false;
    m_pCtShortcuts->clear();
    // Having nothing to point to is a failure, which LoadAll passes on.
    if (m_pCtMotions->empty() || m_pCtAnimations->empty())
        return false;

    std::vector<std::vector<std::string>> chains;
    for (const std::string& listed : ListSorted(m_sCharacterFolder, s_szCharacterPattern))
    {
        std::string title = TitleOf(listed);
        // "c_ma_ca01" becomes "c_ma_ca", so numbered models of one type give equal chains, and the
        // repeats add no new keys.
        CutTrailingNumber(title);
        const std::vector<std::string> parts = SplitAtUnderscore(title);
        if (parts.size() != 3 || parts[0].empty() || parts[0][0] != 'c')
            continue;
        chains.push_back(PrefixChain(parts[1], parts[2]));
    }
    for (const auto& animation : *m_pCtAnimations)
    {
        const std::string& name = animation.first;
        for (const std::vector<std::string>& chain : chains)
        {
            const MotionList* kept = nullptr;
            // Goes from the most general prefix to the most specific, so a list found on the way
            // is inherited until a more specific prefix has its own. With only "ad_gen_walk"
            // filed, a "ma_ca" character gets no "al" shortcut, while ad_gen_walk, ad_ca_walk,
            // ma_gen_walk and ma_ca_walk all point at that one list.
            for (auto prefix = chain.rbegin(); prefix != chain.rend(); ++prefix)
            {
                const std::string key = *prefix + "_" + name;
                if (auto found = m_pCtMotions->find(key); found != m_pCtMotions->end())
                    kept = &found->second;
                // The elements of an unordered_map do not move when it grows, so the pointer holds
                // until the motion table is cleared or deleted.
                if (kept)
                    (*m_pCtShortcuts)[key] = kept;
            }
        }
    }
    return true;
}

const lsnDBAnimation::MotionList* lsnDBAnimation::FindShortcut(const char* prefix, const char* name) const
{
    if (!m_pCtShortcuts)
        return nullptr;
    // Compared exactly as given: loaded titles were lower-cased, so prefix and name must be lower
    // case to match. Null counts as empty text.
    const std::string key = std::string(prefix ? prefix : "") + "_" + (name ? name : "");
    auto found = m_pCtShortcuts->find(key);
    return found == m_pCtShortcuts->end() ? nullptr : found->second;
}

motActorMotionPtr lsnDBAnimation::GetMotion(const char* prefix, const char* name)
{
    OX_ASSERT_TEXT(NULL != m_pCtShortcuts, kAnimationChannel, "( NULL != m_pCtShortcuts )",
                   "[lsnDBAnimation] NULL pointer.");
    const MotionList* list = FindShortcut(prefix, name);
    if (!list || list->empty())
        return motActorMotionPtr();
    lmdLiveRandom* random = lmdLiveRandom::s_GetInstance();
    if (!random)
        return motActorMotionPtr();
    // The list is not empty here, so the generator is asked for a range of at least 1.
    const u32 index = random->RandomInt((u32)list->size());
    motActorMotionBank* bank = MotionBank();
    // The subscript below checks nothing itself, so an index outside the list ends in null here.
    if (!bank || index >= list->size())
        return motActorMotionPtr();
    return bank->GetMotion(oxString((*list)[index].c_str()));
}

void lsnDBAnimation::GetMotionList(std::vector<motActorMotionPtr>& out, const char* prefix, const char* name)
{
    const MotionList* list = FindShortcut(prefix, name);
    if (!list || list->empty())
        return;
    motActorMotionBank* bank = MotionBank();
    if (!bank)
        return;
    // Needs no random generator, so the list can be had even where GetMotion gives null for want
    // of one.
    for (const oxFixedString& file : *list)
        if (motActorMotionPtr motion = bank->GetMotion(oxString(file.c_str())))
            out.push_back(motion);
}
