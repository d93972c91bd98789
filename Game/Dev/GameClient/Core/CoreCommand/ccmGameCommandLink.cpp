/*
 * Keeps one static pointer to the live link: a second registration is ignored, and only the holder
 * can clear it.
 */
#include "ccmGameCommandLink.h"

ccmGameCommandLink* ccmGameCommandLink::ms_pInstance = nullptr;

ccmGameCommandLink::~ccmGameCommandLink() { s_Unregister(this); }

void ccmGameCommandLink::s_Register(ccmGameCommandLink* link)
{
    if (!ms_pInstance)
        ms_pInstance = link;
}

void ccmGameCommandLink::s_Unregister(ccmGameCommandLink* link)
{
    if (ms_pInstance == link)
        ms_pInstance = nullptr;
}
