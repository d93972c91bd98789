#pragma once
// Where executed edition commands leave their copies. The application's
// edition history implements it and registers itself while it lives.
class vcmCommandEdition;

class vcmEditionHistory
{
public:
    // The registered history, or null when there is none.
    static vcmEditionHistory* s_GetInstance() { return ms_pInstance; }

    // Stores a duplicate of the command with its record flag cleared. Nothing
    // while the command manager replays a command file, nor when the command
    // makes no duplicate.
    void AddCommand(vcmCommandEdition* command);

protected:
    vcmEditionHistory() = default;
    virtual ~vcmEditionHistory();
    static void s_Register(vcmEditionHistory* history);
    static void s_Unregister(vcmEditionHistory* history);
    // Takes ownership of a copy made by AddCommand.
    virtual void Append(vcmCommandEdition* copy) = 0;

private:
    static vcmEditionHistory* ms_pInstance;
};
