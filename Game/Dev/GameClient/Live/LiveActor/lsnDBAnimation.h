#pragma once
// The live layer's motions found by meaning instead of by file. Motion files below the
// animation folder are named "a_<kind>_<type>_<name><variant>[<tag>].motion" after the kind of
// character they fit; character models below the character folder "c_<kind>_<type><n>.sgbin".
// At Start the database files every motion under "kind_type_name" (and "kind_type_name[tag]"),
// counts the animation names, and builds for every character the shortcuts "prefix_name" to
// the list of the most specific kind that has the animation, from the character's own kind and
// type down to "al_gen". Actors then ask for a random motion of (prefix, name).
#include <string>
#include <unordered_map>
#include <vector>

#include "clDB.h"
#include "clSingleton.h"
#include "motActorMotion.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"

class motActorMotionBank;

class lsnDBAnimation : public clSingleton<lsnDBAnimation, clDB>
{
public:
    // Motion file paths (normalised, interned) in the sorted order of the listing.
    typedef std::vector<oxFixedString> MotionList;
    typedef std::unordered_map<std::string, MotionList> MotionTable;
    typedef std::unordered_map<std::string, u32> AnimationTable;
    // Not owning: each entry is a list of the motion table.
    typedef std::unordered_map<std::string, const MotionList*> ShortcutTable;

    // The parts of a motion file title.
    struct MotionTitle
    {
        std::string m_sKind;
        std::string m_sType;
        std::string m_sName;
        std::string m_sTag; // empty when the title has no "[...]" after the name
        u32 m_uVariant = 0; // 0 when there is none, or when it does not fit in 32 bits
    };

    enum : u32
    {
        // Idle motions below this size are loaded at Start and kept loaded.
        E_RESIDENT_MAX_BYTES = 0x80000,
    };

    static constexpr const char* s_szAnimationFolder = "data/gfx/animation";
    static constexpr const char* s_szCharacterFolder = "data/gfx/character";
    static constexpr const char* s_szMotionPattern = "a_??_*.motion";
    static constexpr const char* s_szCharacterPattern = "c_??_*.sgbin";

    lsnDBAnimation();
    // Test seam (only tests call it): the folders listed in place of the two above.
    lsnDBAnimation(const char* animationFolder, const char* characterFolder);
    ~lsnDBAnimation() override;

    // Reports "Access to NULL pointer!" when there is none.
    static lsnDBAnimation* s_GetInstance() { return clSingleton<lsnDBAnimation, clDB>::s_GetInstance(); }

    // The base step, then the three tables.
    bool Init() override;
    // The tables and the resident motions emptied, then the base step.
    bool Shutdown() override;
    // The tables deleted, then the base step.
    bool Destroy() override;
    // Declines whatever the mode, so that Start loads through LoadAll.
    bool StageHook(u32 mode) override;
    // LoadMotions, BuildAnimationNames, BuildShortcuts; true only when all three succeed.
    bool LoadAll() override;

    // Every motion file of the animation folder filed by its title (bad titles logged and
    // skipped), idle motions under E_RESIDENT_MAX_BYTES loaded and kept. True.
    bool LoadMotions();
    // Counts each motion key's name (tag included) and its tag alone. True.
    bool BuildAnimationNames();
    // The shortcuts of every character model; false when there are no motions or no names.
    bool BuildShortcuts();

    // A motion of the shortcut "prefix_name" drawn uniformly with the live generator, from the
    // engine's motion bank; null when there is no such shortcut or the motion cannot be had.
    motActorMotionPtr GetMotion(const char* prefix, const char* name);
    // Appends the motion of every file of the shortcut "prefix_name", in order (files whose
    // motion cannot be had are left out).
    void GetMotionList(std::vector<motActorMotionPtr>& out, const char* prefix, const char* name);

    // Splits a lower-cased file title at "_" into kind, type and the animation part (parts
    // after the fourth joined to it), then cuts the tag and the variant number off the
    // animation part. False when the title has fewer than four parts.
    static bool s_SplitMotionTitle(const std::string& title, MotionTitle& out);
    // One listed motion path: normalised into path (lower case, '/'), its title split (a title
    // of fewer than four parts is the "does not divide in 4 atomics." Error and files nothing)
    // and filed. False when the title does not split.
    bool AddMotionFile(const std::string& listed, std::string& path, MotionTitle& title);
    // Files one motion path (normalised) under its keys: "kind_type_name" when its variant is
    // not 0 (else the invalid-index Error), "kind_type_name[tag]" when it has a tag. Nothing is
    // filed for an empty name. Answers whether any key was added.
    bool FileMotion(const std::string& path, const MotionTitle& title);

    const MotionTable* GetMotions() const { return m_pCtMotions; }
    const AnimationTable* GetAnimations() const { return m_pCtAnimations; }
    const ShortcutTable* GetShortcuts() const { return m_pCtShortcuts; }
    const std::vector<motActorMotionPtr>& GetResidentMotions() const { return m_vResidentMotions; }

private:
    // The engine's motion bank, or null (reported by the engine accessor) without an engine.
    static motActorMotionBank* MotionBank();
    // The shortcut's list, or null.
    const MotionList* FindShortcut(const char* prefix, const char* name) const;
    void EmptyTables();

    std::string m_sAnimationFolder;
    std::string m_sCharacterFolder;
    MotionTable* m_pCtMotions = nullptr;
    AnimationTable* m_pCtAnimations = nullptr;
    ShortcutTable* m_pCtShortcuts = nullptr;
    std::vector<motActorMotionPtr> m_vResidentMotions;
};
