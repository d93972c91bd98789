#pragma once
// The script tables "SkiLine" (the levels and sections of a ski line) and
// "SkiLineSection" (a table without functions) of the ski gem. Called as
// SkiLine:Function(entity[, index]); an entity the entity manager does not list,
// or one without ski line, gives the neutral result (-1, true or false).
#include "csScriptTarget.h"
#include "oxTypes.h"

class pesCoSkiLine;

class pesSkiScriptManager : public csScriptTarget
{
public:
    static constexpr const char* s_szTable = "SkiLine";
    static constexpr const char* s_szSectionTable = "SkiLineSection";

    pesSkiScriptManager() = default;
    ~pesSkiScriptManager() override = default;

    // Both tables, the five documented functions on "SkiLine"; true.
    bool Register();
    // The tables stay; true.
    bool Unregister() { return true; }

    // The reverse level when the line is reversed, else the level; -1 without line.
    u32 GetLevel(void* entity);
    // True without line.
    bool IsRevert(void* entity);
    u32 GetSectionCount(void* entity);
    // -1 without line or for an index not below the count (a negative one included).
    u32 GetSectionLevel(void* entity, f64 index);
    bool IsSectionValid(void* entity, f64 index);

    // The ski line of a listed entity; null otherwise.
    static pesCoSkiLine* s_LineOf(const void* entity);
};
