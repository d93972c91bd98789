#pragma once
// Continents that move together on the planet, drawn with the projection of the first member.
// A group keeps at least two members: the continents leave it through ggPlanetContinent::LeaveGroup,
// which dissolves the group once one member is left.
#include "oxVector.h"

class ggPlanetContinent;

class ggPlanetContinentGroup
{
public:
    ggPlanetContinentGroup() = default;
    ggPlanetContinentGroup(const ggPlanetContinentGroup&) = delete;
    ggPlanetContinentGroup& operator=(const ggPlanetContinentGroup&) = delete;

    const oxVector<ggPlanetContinent*>& GetMembers() const { return m_vMembers; }
    ggPlanetContinent* GetFirst() const { return m_vMembers.empty() ? nullptr : m_vMembers.front(); }

private:
    friend class ggPlanetContinent;
    oxVector<ggPlanetContinent*> m_vMembers;
};
