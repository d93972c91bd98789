#pragma once
// The citizen parameters embedded in the citizen manager. This form holds none of
// its own values: its ignition reads nothing and succeeds.
class sczCitizenParams
{
public:
    sczCitizenParams();
    virtual ~sczCitizenParams();

    bool Ignite();
    bool IsIgnited() const { return m_bIgnited; }

private:
    bool m_bIgnited = false;
};
