#pragma once
// The one place the program fills the links records of the layers below the
// application (cglLinks, sbSimLinks, dbDisplayLinks, vbViewLinks, pesViewLinks,
// lbLiveLinks; the engine's mgEngineBankLinks is filled by the main application before it
// creates the engine, and listed here with the others): the main controller calls
// amaWireLinks once before its managers' Init and amaUnwireLinks after deleting
// them; start-up ends with a report of the entries left empty.
#include <string>
#include <vector>

#include "cglLinks.h"

// Fills every entry the program has a provider for (and the window system's
// toggle-key source of the input manager).
void amaWireLinks();
// Empties the entries amaWireLinks fills; the others keep what they hold.
void amaUnwireLinks();
// Every entry of the records, in record and declaration order.
std::vector<cglLinkEntry> amaListLinks();
// The entries left empty because their provider is a subsystem not built yet, as
// "record, entry"; each provider is a rendering, display, view, editor or live library.
const std::vector<std::string>& amaListWaitingLinks();
// An entry the program leaves empty on purpose, as "record, entry", and why.
struct amaEmptyLink
{
    const char* m_pName;
    const char* m_pReason;
};
const std::vector<amaEmptyLink>& amaListEmptyByDesignLinks();
// The empty entries of the records that are neither listed as waiting nor empty by design, as
// "record, entry (provider: ...)"; none once the program is wired.
std::vector<std::string> amaListUnexpectedEmptyLinks();
// Logs each entry still empty once (module "APPLIMAIN"), with its provider: an
// Info for a listed one (waiting, or empty by design with its reason), a Warning
// for one that should have been filled.
void amaLogUnfilledLinks();
