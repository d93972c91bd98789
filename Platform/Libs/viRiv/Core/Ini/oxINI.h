#pragma once
// INI files: sections of "key = value" lines, with four features of their own:
//   [#INCLUDE]  FILE0, FILE1, ... : files this one inherits from (read in order)
//   [#DEFAULT]  keys every section falls back to
//   [#DEFINE]   names substituted into values written "#NAME"
//   KEY#TYPE    a type declaration for KEY in the same section
//               (INT min max / FLOAT min max / ENUM a b c / FILE folder ext / SCRIPT a b)
// Section and key names are case-insensitive. A file whose first byte has the
// high bit set is stored scrambled (every byte shifted by E_SCRAMBLE_OFFSET).
// Every getter leaves its text in the value buffer (GetValue).
#include <functional>
#include <string>
#include <unordered_map>

#include "oxINISection.h"
#include "oxSTLAllocator.h"
#include "oxString.h"
#include "oxVector.h"

class oxINI
{
public:
    enum : u32
    {
        E_SCRAMBLE_OFFSET = 0x80,
        E_MAX_INCLUDED_FILES = 256,
        E_MAX_INCLUDE_DEPTH = 32,
        E_MAX_DEFINE_SUBSTITUTIONS = 1024,
        E_MAX_DEFINE_EXPANSION = 65536, // characters of one value after substitution
    };

    // Values of GetTypeCheck.
    enum : s32
    {
        E_TYPE_NONE = 0,
        E_TYPE_INT = 1,
        E_TYPE_FLOAT = 2,
        E_TYPE_ENUM = 3,
        E_TYPE_FILE = 4,
        E_TYPE_SCRIPT = 5,
    };

    // Called when a value is missing: (file, section, key).
    typedef std::function<void(oxINI*, const char*, const char*)> NotFoundCallback;
    // Gives the path of an included file from its name as written.
    typedef std::function<void(const oxString& nameAsWritten, oxString& path)> HeritagePathCallback;

    oxINI();
    virtual ~oxINI();
    oxINI(const oxINI&) = delete;
    oxINI& operator=(const oxINI&) = delete;

    // ---- loading
    virtual bool Init(const oxString& fileName, bool keepSectionList = false, bool buildHeritage = true);
    bool InitWithCallback(const oxString& fileName, const HeritagePathCallback& callback, bool keepSectionList = false);
    bool BuildHeritage();
    virtual void Reset();
    bool IsInitialized() const { return m_bInitialized; }
    const oxString& GetFileName() const { return m_strFileName; }

    // Writes source unscrambled (every byte, whatever the first one) as text.
    static bool WriteUnscrambledCopy(const oxString& source, const oxString& destination);
    // The reverse: writes source scrambled, as the game's packed INI files are stored.
    static bool WriteScrambledCopy(const oxString& source, const oxString& destination);
    // In place, one byte after the other.
    static void Unscramble(std::string& bytes);
    static void Scramble(std::string& bytes);

    // True when an absolute, folded path lies in the installation folder or in
    // a per-user folder; included files must.
    static bool IsInsideDataFolders(const oxString& path);

    // ---- sections
    oxINISection* Find(const char* section) const;
    bool Find(const char* section, const char* key, oxString& value) const;
    bool HasSection(const char* section) const { return Find(section) != nullptr; }
    bool IsHeritage() const;
    bool HasDefault() const;
    bool HasDefine() const;
    bool IsSpecialSection(const char* section) const;
    u32 GetNbSections() const { return (u32)m_Sections.size(); }
    // Needs Init with keepSectionList; upper-case names in file order.
    const oxString& GetSectionsName(u32 position) const;
    s32 GetSectionIndex(const char* section) const;
    u32 GetNbIniIncluded() const { return (u32)m_vpHeritage.size(); }
    oxINI* GetIni(s32 index) const;
    // Appends the names of the inherited files (and theirs after each with recursive);
    // returns the number of files this one inherits directly.
    u32 GetHeritageFileNames(oxVString& names, bool recursive) const;

    // Test seam: tests hear the keys a read missed; the game sets none.
    void SetNotFoundCallback(const NotFoundCallback& callback) { m_NotFound = callback; }
    // Sections (special ones included) in the order they were created.
    const oxVector<oxINISection*>& GetSectionsInOrder() const { return m_vpSectionOrder; }

    // ---- values
    const oxString& GetValue() const { return m_strValue; }
    bool GetString(const char* section, const char* key, const char* defaultValue);
    bool FindWithDefault(const char* section, const char* key);
    bool FindInHeritage(const char* section, const char* key, oxString& value);
    bool HasKeyInHeritage(const char* section, const char* key) const;
    bool HasSectionInHeritage(const char* section) const;
    s32 GetS32(const char* section, const char* key, s32 defaultValue);
    bool GetBool(const char* section, const char* key, bool defaultValue);
    f32 GetF32(const char* section, const char* key, f32 defaultValue);
    // "R G B [A]" as A<<24 | R<<16 | G<<8 | B, a missing component 255;
    // 0xFFFFFFFF without a value or with more than four.
    u32 GetColor(const char* section, const char* key);
    u32 GetColor(const char* section, const char* key, u32 defaultValue);
    u32 GetS32Array(const char* section, const char* key, oxVector<s32>& values);
    u32 GetF32Array(const char* section, const char* key, oxVector<f32>& values);
    u32 GetStringArray(const char* section, const char* key, oxVString& values);
    // The first four integers; false (outputs not read set to 0) with fewer.
    bool GetPV2s(const char* section, const char* key, f32& a, f32& b, f32& c, f32& d);

    // ---- type declarations (the parsers read what GetTypeCheck fetched)
    s32 GetTypeCheck(const char* section, const char* key);
    bool GetTypeCheckINT(s32& minimum, s32& maximum);
    bool GetTypeCheckFLOAT(f32& minimum, f32& maximum);
    bool GetTypeCheckENUM(oxVString& names);
    bool GetTypeCheckScript(oxVString& names);
    s32 GetTypeCheckENUMIndex(const char* name, s32 defaultIndex);
    bool GetTypeCheckFILE(oxString& folder, oxString& extension);
    bool CheckType(const char* section, const char* key);

protected:
    // Sees the file text (unscrambled, line ends as LF) before it is parsed.
    virtual void OnFileText(const std::string& text) {}
    bool WasFileRead() const { return m_bFileRead; }
    void SetInitialized(bool initialized) { m_bInitialized = initialized; }
    oxINISection* AddSectionInternal(const char* upperName);
    oxVString& GetSectionList() { return m_vSectionList; }
    bool IsSectionListKept() const { return m_bSectionListKept; }
    // Reads a whole file as text through the file layer (type 0), CR LF turned into LF,
    // unscrambled when the first byte says so.
    static bool ReadText(const oxString& fileName, std::string& text);

private:
    typedef std::unordered_map<oxString, oxINISection*, oxINIKeyHash, oxINIKeyEqual,
                               oxSTLAllocator<std::pair<const oxString, oxINISection*>>>
        SectionMap;

    void StoreSectionsAndKeys(const std::string& text, bool keepSectionList);
    bool FindRaw(const char* section, const char* key, oxString& value) const;
    // Asks the inherited files in order, depth first (no assertion for files that failed).
    bool FindInHeritageChildren(const char* section, const char* key, oxString& value);
    // GetString without the not-initialized report (the public caller made it).
    bool GetStringQuiet(const char* section, const char* key, const char* defaultValue);
    bool LookupDefine(const std::string& name, std::string& value);
    std::string ExpandDefines(const std::string& text, oxVector<std::string>& active, u32& substitutions,
                              bool& stopped);
    void ManageDefines();
    bool CheckNotInitialized(const char* function) const;
    bool ParseTypeWords(const char* expected, oxVector<std::string>& words) const;
    oxString IncludedPath(const oxString& nameAsWritten) const;
    bool IsBeingLoaded(const oxString& fullPath) const;
    u32 GetIncludeDepth() const;

    oxString m_strValue;
    bool m_bInitialized;
    bool m_bSectionListKept;
    bool m_bFileRead;
    bool m_bHeritageByCallback;
    HeritagePathCallback m_HeritageCallback;
    oxString m_strFileName;
    oxString m_strFullPath; // absolute and folded, for include cycles
    SectionMap m_Sections;
    oxVector<oxINISection*> m_vpSectionOrder;
    oxVString m_vSectionList;
    oxVector<oxINI*> m_vpHeritage;
    NotFoundCallback m_NotFound;
    const oxINI* m_pIncludedBy; // the file whose #INCLUDE loads this one
};
