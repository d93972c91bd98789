#pragma once
#include <memory>

#include "TestSupport/sltEditorClassWorld.h"
#include "ceEntityPattern.h"
#include "ctTagManager.h"
#include "lsnLayoutEntryHandlers.h"
#include "sltLayoutManager.h"

// The tag manager, the layout manager with the three live entry handlers, and the editor class
// world holding the live kinds' two patterns ("EDITORACTOR", "EDITORSAYNETE": their class files
// name patterns of their own), as the live layout tests start and stop them.
class tfLiveLayouts
{
protected:
    void StartLiveLayouts()
    {
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        m_pLayouts = std::make_unique<sltLayoutManager>();
        m_pLayouts->Init();
        m_pLayouts->RegisterEntryHandler(&m_ActorHandler);
        m_pLayouts->RegisterEntryHandler(&m_SayneteHandler);
        m_pLayouts->RegisterEntryHandler(&m_BeaconHandler);
        m_pClasses = std::make_unique<sltEditorClassWorld>();
        const char* names[2] = {"EDITORACTOR", "EDITORSAYNETE"};
        for (u32 i = 0; i < 2; ++i)
        {
            m_aLivePatterns[i].SetName(names[i]);
            m_aLivePatterns[i].SetScene(2);
            m_aLivePatterns[i].SetId((s32)(3 + i));
            m_aLivePatterns[i].Build({}, {});
            m_aLivePatterns[i].Register();
            m_pClasses->m_pEntities->AddEntityPattern(&m_aLivePatterns[i]);
        }
    }
    void StopLiveLayouts()
    {
        if (m_pLayouts)
        {
            m_pLayouts->UnregisterEntryHandler(&m_ActorHandler);
            m_pLayouts->UnregisterEntryHandler(&m_SayneteHandler);
            m_pLayouts->UnregisterEntryHandler(&m_BeaconHandler);
        }
        m_pLayouts.reset();
        m_pClasses.reset();
        m_pTags.reset();
    }

    std::unique_ptr<ctTagManager> m_pTags;
    std::unique_ptr<sltLayoutManager> m_pLayouts;
    std::unique_ptr<sltEditorClassWorld> m_pClasses;
    ceEntityPattern m_aLivePatterns[2];
    lsnLEActorHandler m_ActorHandler;
    lsnLESayneteHandler m_SayneteHandler;
    lsnLEBeaconHandler m_BeaconHandler;
};
