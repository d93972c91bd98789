/*
 * The constructor binds every new section to the pool named CULTURE.
 */
#include "scuPsCulture.h"

scuPsCulture::scuPsCulture() { BindPool("CULTURE"); }

scuPsCulture::~scuPsCulture() = default;
