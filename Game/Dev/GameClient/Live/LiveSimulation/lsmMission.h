#pragma once
// A mission of the city: a staged live object with a name. Missions are started
// by scripts; their programs come with the mission database.
#include "clSimpleton.h"
#include "oxString.h"

class lsmMission : public clSimpleton
{
public:
    explicit lsmMission(const char* name);
    ~lsmMission() override;

    const oxString& GetName() const { return m_sName; }

private:
    oxString m_sName;
};
