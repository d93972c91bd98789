/*
 * Binds the section to its pool and accepts any element unread.
 */
#include "srsPsCityLink.h"

srsPsCityLink::srsPsCityLink() { BindPool("CITYLINK"); }

srsPsCityLink::~srsPsCityLink() = default;

bool srsPsCityLink::Create(oxXML*, oxXMLElement*) { return true; }
