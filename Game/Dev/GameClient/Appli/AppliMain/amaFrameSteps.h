#pragma once
// The frame steps the composition root hands the display manager: small adapters over the
// objects of the graphics root (its miniquads manager, its night-and-day manager, its culling
// context's construction-site switch) and of the simulation (the construction manager's bars).
// The display makes its own culling-tree, tree, water, shadow and terraforming steps; these are
// the ones it leaves to the program. Each entry is handed only when its object exists.
#include <string>
#include <vector>

class dbDisplayManager;
struct dbFrameSteps;

// Hands the display its steps, keeping those already set (its own).
void amaWireFrameSteps(dbDisplayManager& display);
// Takes this module's steps back from the display (the display's own stay).
void amaUnwireFrameSteps(dbDisplayManager& display);

// One entry of the display's frame steps: its name, whether it is filled, and who fills it.
struct amaFrameStepEntry
{
    std::string m_sName;
    bool m_bFilled = false;
    const char* m_pFiller = "";
};
std::vector<amaFrameStepEntry> amaListFrameSteps(const dbFrameSteps& steps);
// The steps the program leaves empty, with why: the table names them as waiting.
const std::vector<std::string>& amaListWaitingFrameSteps();
