#pragma once
// Where landscapes and terrain materials live: a landscape named N is the file
// "Data/Gfx/Landscape/" + N + ".land", a material named M the file
// "Data/Gfx/Landscape/Materials/" + M + ".xml". The names come from level data: a name that is
// not a plain relative path (empty, absolute, with a drive or a ".." part) is refused with an
// Error on "LANDSCAPE" and gives an empty path, so nothing outside the folder is opened.
#include "oxString.h"

oxString lndGetLandscapeFolder();
oxString lndGetLandscapePath(const oxString& name);
// The landscape name of a level's landscape file ("Data/Gfx/Landscape/Island.land" gives
// "Island"): the folder and the extension taken off, letters compared without case; any other
// text is returned as it is, to be confined by lndGetLandscapePath.
oxString lndGetLandscapeName(const oxString& file);
oxString lndGetMaterialFolder();
oxString lndGetMaterialPath(const oxString& name);
