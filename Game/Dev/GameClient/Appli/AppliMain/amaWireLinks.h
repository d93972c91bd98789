#pragma once
// The one place the program fills the links records of the layers below the
// application (cglLinks, sbSimLinks, vbViewLinks, pesViewLinks): the main controller calls
// amaWireLinks once before its managers' Init and amaUnwireLinks after deleting
// them; start-up ends with a report of the entries left empty.
#include <vector>

#include "cglLinks.h"

// Fills every entry the program has a provider for (and the window system's
// toggle-key source of the input manager).
void amaWireLinks();
// Empties the entries amaWireLinks fills; the others keep what they hold.
void amaUnwireLinks();
// Every entry of the four records, in record and declaration order.
std::vector<cglLinkEntry> amaListLinks();
// Logs each entry still empty once (module "APPLIMAIN", Info), with its provider.
void amaLogUnfilledLinks();
