#pragma once
// The one table of every seam of the program: each entry of the links records, each frame step
// of the display, each command type's factory row, the classes waiting for their subsystems, and
// every setter through which one object is handed a callback or a source from outside. For each
// it says who fills it in the game, what it waits for, or that it is a test seam (only tests
// call it; its comment in its header says so). The start-up reports it once, and the wiring
// test reads it.
#include <string>
#include <vector>

enum amaESeamState
{
    amaESeamState_FILLED,  // the game fills it: m_sWho names who
    amaESeamState_WAITING, // left empty: the class or subsystem that fills it is not in the program; m_sWho names it
    amaESeamState_TEST,    // only tests call it: m_sWho names the header that declares it
    amaESeamState_EMPTY_BY_DESIGN, // left empty on purpose: m_sWho says why
};

struct amaSeamRow
{
    std::string m_sKind; // "link", "frame step", "command factory", "component pool",
                         // "prototype section" or "setter"
    std::string m_sName;
    amaESeamState m_eState = amaESeamState_FILLED;
    std::string m_sWho;
    // What the running program holds (links, frame steps, command factories, classes); for a
    // setter, the table's word (filled unless it is a test seam).
    bool m_bFilled = false;
};

// A setter handed a callback or source from outside its object. The wiring test finds every
// setter of a callable in the program's headers and asks for its row here, by name and header.
struct amaSetterSeam
{
    const char* m_pName;    // the setter, as its call is written
    const char* m_pHeader;  // the header that declares it
    amaESeamState m_eState; // FILLED or TEST
    const char* m_pFile;    // FILLED: a source that calls it in the game; TEST: a test that calls it
};
const std::vector<amaSetterSeam>& amaListSetterSeams();

// The table as the running program has it now.
std::vector<amaSeamRow> amaListSeams();
// The rows the game should fill and has left empty, as "kind name (filled by: who)".
std::vector<std::string> amaListSeamsLeftEmpty();
// Once at start (module "APPLIMAIN"): a Warning for each row left empty where the program needs
// it, and one Info line naming the classes that wait for their subsystems.
void amaLogSeams();
