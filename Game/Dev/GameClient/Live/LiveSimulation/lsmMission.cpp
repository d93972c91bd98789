#include "lsmMission.h"

lsmMission::lsmMission(const char* name) : m_sName(name ? name : "") {}

lsmMission::~lsmMission() = default;
