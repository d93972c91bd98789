#pragma once
// The history of the edition commands the player executed in the editors:
// each recording edition command leaves a copy here when it runs. Two plain
// callbacks hear of entries added and removed; while they run, the entry
// concerned is in s_pCurrentCommand.
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "vcmEditionHistory.h"

class vcmCommandEdition;

class agGameCommandEditionManager : public cmBaseManager,
                                    public vcmEditionHistory,
                                    public cmManagerInstance<agGameCommandEditionManager>
{
public:
    static constexpr const char* s_szInstanceName = "agGameCommandEditionManager";
    static constexpr const char* s_szInstanceModule = "APPLI";
    typedef void (*Callback)();

    agGameCommandEditionManager(); // name "agGameCommandEditionManager"
    ~agGameCommandEditionManager() override;

    bool Init() override;
    // Deletes the history without callbacks, then the base Exit.
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Empties the history, oldest first, telling the on-remove callback of each entry.
    bool Reset(s32 arg) override;
    bool Reset() { return Reset(0); }

    // Test seam: tests hear the records added and removed; the game sets none.
    void SetCallbacks(Callback onAdd, Callback onRemove);
    // Takes the entry out of the history and deletes it; nothing when absent.
    void RemoveCommand(vcmCommandEdition* command);

    const std::vector<vcmCommandEdition*>& GetCommands() const { return m_vCommands; }

    static vcmCommandEdition* s_pCurrentCommand;

protected:
    // Makes the copy the current command, tells the on-add callback, then keeps it.
    void Append(vcmCommandEdition* copy) override;

private:
    void DeleteAll();

    std::vector<vcmCommandEdition*> m_vCommands;
    Callback m_pOnAdd = nullptr;
    Callback m_pOnRemove = nullptr;
};
