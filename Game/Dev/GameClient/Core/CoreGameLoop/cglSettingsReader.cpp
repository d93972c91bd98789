/*
 * Routes static settings reads to the reader installed in cglLinks, and clears that entry when the
 * installed reader is destroyed.
 */
#include "cglSettingsReader.h"

#include "cglLinks.h"

cglSettingsReader::~cglSettingsReader()
{
    cglLinks& links = cglLinks::s_Get();
    if (links.m_pSettingsReader == this)
        links.m_pSettingsReader = nullptr;
}

bool cglSettingsReader::s_GetFloat(const char* path, f32& value)
{
    const cglSettingsReader* reader = cglLinks::s_Get().m_pSettingsReader;
    return reader ? reader->GetFloat(path, value) : false;
}
