#pragma once
// Where executed edition commands leave their copies. The application's
// edition history implements it and registers itself while it lives.
class vcmCommandEdition;

class vcmEditionHistory
{
public:
    // The registered history, or null when there is none.
    static vcmEditionHistory* s_GetInstance() { return ms_pInstance; }

    // Stores a copy of the command (not while a command file replays).
    virtual void Record(vcmCommandEdition* command) = 0;

protected:
    vcmEditionHistory() = default;
    virtual ~vcmEditionHistory();
    static void s_Register(vcmEditionHistory* history);
    static void s_Unregister(vcmEditionHistory* history);

private:
    static vcmEditionHistory* ms_pInstance;
};
