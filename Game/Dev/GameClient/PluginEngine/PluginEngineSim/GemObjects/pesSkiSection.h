#pragma once
// One section of a ski line: its slope angle and length, and its difficulty in
// both directions; the level rules that turn mountain-slope samples into levels.
#include "oxTypes.h"
#include "pesESkiLevel.h"

class cbSave;
struct lua_State;
class oxStreamIO;
class pesCoSkiLine;

// Level of one mountain-slope value: Black from 200, Red from 127, Blue from 50
// (the value times 2.55), else Green.
pesESkiLevel pesSkiLevelFromSlope(f32 value);
// Root mean square of the level numbers counted in histogram (Green to Black,
// the Revert count ignored), halves going up; Green without any count.
pesESkiLevel pesSkiLevelFromHistogram(const u32 (&histogram)[pesESkiLevel_COUNT]);

class pesSkiSection
{
public:
    static constexpr u16 E_CHUNK_VERSION = 2;

    // Chunk of version 2: slope, both levels, the owner (v1) and the length (v2).
    // On load the stored owner is read and dropped: the section always belongs to
    // owner. Levels out of range are reported and read as Green.
    bool Serialize(oxStreamIO& stream, cbSave* save, pesCoSkiLine* owner);
    // "Slope", "Length" (truncated), "SkiLevel" and "RevertSkiLevel" into the table.
    void GetLuaInfo(lua_State* L, s32 table) const;
    // The owner's balloon container emptied, then one balloon per tourist of the
    // table's "tTourists" acting now with a balloon text, up to the manager's
    // "BallonMaxMessages". Nothing without container or list.
    void ShowTouristBalloons(lua_State* L, s32 table, u32 hour);

    pesCoSkiLine* m_pOwner = nullptr;
    f32 m_fSlope = 0.0f;
    f32 m_fLength = 0.0f;
    pesESkiLevel m_eSkiLevel = pesESkiLevel_Green;
    pesESkiLevel m_eRevertSkiLevel = pesESkiLevel_Green;
};

// A level as a 32-bit word; a stored word past Revert is reported (what names
// the reader) and read as Green. False when the stream fails.
bool pesSerializeSkiLevel(oxStreamIO& stream, pesESkiLevel& level, const char* what);
