#pragma once
// The layouts component of a building or junction: the layout it shows now,
// whose name names the piece's track pattern.
#include "ceComponent.h"

class sltLayoutDefinition;

class sltCoLayouts : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 18, // SLTCOLAYOUTS
        E_SECTION_TYPE = 8,    // LAYOUTS
    };

    sltCoLayouts();
    ~sltCoLayouts() override;

    sltLayoutDefinition* GetCurrentLayout() const { return m_pCurrentLayout; }
    // The layout manager keeps the definition.
    void SetCurrentLayout(sltLayoutDefinition* layout) { m_pCurrentLayout = layout; }
    // Before the entity is refreshed from edited layouts.
    void DropLayouts() { m_pCurrentLayout = nullptr; }

    bool OnDestroy() override;

private:
    sltLayoutDefinition* m_pCurrentLayout = nullptr;
};
