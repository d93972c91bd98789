#pragma once
// The building editor's element world for the element tool and the building-editor
// cursor: editor elements (an editor position and editable data whose merge answer
// the test sets), prototypes with a PLACEMENT section, a ground picker that answers
// the picks a test lists, and a command manager that records what is posted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ccmCommand.h"
#include "ccmCommandDesc.h"
#include "ccmCommandManager.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sbCoEditorPosition.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "vplGroundPicker.h"
#include "vplPlacement.h"
#include "vplPlacementWorld.h"

// Editable data whose merge answer is the test's.
class vplTestEditableData : public sltCoEditableData
{
public:
    bool Accepts(const sltCoEditableData* other) const override { return other ? m_bAcceptsOthers : m_bMovable; }
    bool m_bAcceptsOthers = false;
    bool m_bMovable = true;
};

// A command that keeps the texts it was made with.
class vplRecordedCommand : public ccmCommand
{
public:
    explicit vplRecordedCommand(ccmCommandDesc* desc) : ccmCommand(desc) {}
    bool Execute() override { return true; }
    ccmCommand* Clone() override { return OX_NEW(4) vplRecordedCommand(m_pDesc); }
    bool Init(const oxString* first, const oxString* second) override
    {
        m_bFirst = first != nullptr;
        m_sFirst = first ? first->c_str() : "";
        m_sSecond = second ? second->c_str() : "";
        return true;
    }
    bool m_bFirst = false;
    std::string m_sFirst;
    std::string m_sSecond;
};

// Every command type records; what is posted stays queued.
class vplRecordingCommands : public ccmCommandManager
{
public:
    struct Posted
    {
        u32 m_uType;
        bool m_bFirst;
        std::string m_sFirst;
        std::string m_sSecond;
    };
    vplRecordingCommands()
    {
        for (u32 id = 0; id < 40; ++id)
        {
            m_vDescs.push_back(OX_NEW(4) ccmCommandDesc(oxFixedString(("C" + std::to_string(id)).c_str()), (s32)id));
            m_vPrototypes.push_back(OX_NEW(4) vplRecordedCommand(m_vDescs.back()));
        }
    }
    ~vplRecordingCommands() override
    {
        Stop();
        for (ccmCommand* prototype : m_vPrototypes)
            OX_DELETE(prototype);
        for (ccmCommandDesc* desc : m_vDescs)
            OX_DELETE(desc);
    }
    std::vector<Posted> Queued() const
    {
        std::vector<Posted> out;
        for (ccmCommand* command : m_vPending)
        {
            const auto* recorded = static_cast<const vplRecordedCommand*>(command);
            out.push_back(Posted{(u32)command->GetDesc()->GetTypeId(), recorded->m_bFirst, recorded->m_sFirst,
                                 recorded->m_sSecond});
        }
        return out;
    }
    void Clear() { ReleasePending(); }
};

// Picks what the test lists; the ground is the plane z = 0 wherever the ray points down.
class vplListedPicker : public vplGroundPicker
{
public:
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out = m_vPicks; }
    bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) override
    {
        if (ray.m_Direction.z >= 0.f)
            return false;
        const f32 t = -ray.m_Origin.z / ray.m_Direction.z;
        out = P3f(ray.m_Origin.x + t * ray.m_Direction.x, ray.m_Origin.y + t * ray.m_Direction.y, 0.f);
        return true;
    }
    f32 GetHeight(f32, f32, bool) override { return 0.f; }
    f32 GetWaterLevel() override { return -100.f; }
    std::vector<vplGroundPick> m_vPicks;
};

struct vplEditorToolWorld
{
    // world: the entity world to add the editor elements to (its own when null);
    // pickThrough: the tools pick through this world's listed picker.
    explicit vplEditorToolWorld(vplPlacementWorld* world = nullptr, bool pickThrough = true)
        : m_pOwnWorld(world ? nullptr : std::make_unique<vplPlacementWorld>())
        , m_oWorld(world ? *world : *m_pOwnWorld)
        , m_bPickThrough(pickThrough)
    {
        m_oWorld.m_oWorld.AddPool<sbCoEditorPosition>("SBCOEDITORPOSITION", sbCoEditorPosition::E_COMPONENT_TYPE, 2);
        m_oWorld.m_oWorld.AddPool<vplTestEditableData>("SLTCOEDITABLEDATA", sltCoEditableData::E_COMPONENT_TYPE, 2);
        m_oWorld.m_oWorld.AddPool<sltCoEditableLayout>("SLTCOEDITABLELAYOUT", sltCoEditableLayout::E_COMPONENT_TYPE, 2);
        m_oWorld.m_oEntities.AddEntityPattern(
            m_oWorld.m_oWorld.AddPattern("EDITORELEMENT", {"SBCOEDITORPOSITION", "SLTCOEDITABLEDATA"}, {}, 2));
        // An element that holds a layout of its own.
        m_oWorld.m_oEntities.AddEntityPattern(m_oWorld.m_oWorld.AddPattern(
            "EDITORSUBLAYOUT", {"SBCOEDITORPOSITION", "SLTCOEDITABLEDATA", "SLTCOEDITABLELAYOUT"}, {}, 2));
        m_oSavedContext = vplPlacement::s_GetContext();
        if (m_bPickThrough)
        {
            vplPlacementContext context;
            context.m_pGroundPicker = &m_oPicker;
            vplPlacement::s_SetContext(context);
        }
    }
    ~vplEditorToolWorld()
    {
        if (m_bPickThrough)
            vplPlacement::s_SetContext(m_oSavedContext);
        m_oCommands.Clear();
    }

    // An element of a prototype whose PLACEMENT section holds the given body.
    ceEntity* Element(const char* name, const std::string& placement = std::string(), bool enabled = true,
                      const char* type = "EDITORELEMENT")
    {
        oxXML document;
        const std::string text = std::string("<X><Entity><Type>") + type + "</Type></Entity>" +
                                 (placement.empty() ? std::string() : "<Placement>" + placement + "</Placement>") +
                                 "</X>";
        EXPECT_TRUE(document.Parse(text.c_str()));
        ceEntityPrototype* prototype = m_oWorld.m_oEntities.FindPrototype(name);
        if (!prototype)
            prototype = m_oWorld.m_oEntities.CreatePrototypeFromXML(name, &document);
        ceEntity* entity = prototype ? m_oWorld.m_oEntities.CreateEntity(prototype, true) : nullptr;
        EXPECT_NE(nullptr, entity) << name;
        if (entity && enabled)
            m_oWorld.m_oEntities.EnableEntity(entity);
        return entity;
    }
    static vplTestEditableData* Data(const ceEntity* entity)
    {
        return static_cast<vplTestEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE));
    }
    static sbCoEditorPosition* Position(const ceEntity* entity)
    {
        return static_cast<sbCoEditorPosition*>(entity->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE));
    }
    static P3f At(const ceEntity* entity)
    {
        mmMatrix44 matrix;
        Position(entity)->GetMatrix(matrix, false);
        return matrix.GetTranslation();
    }

    std::unique_ptr<vplPlacementWorld> m_pOwnWorld;
    vplPlacementWorld& m_oWorld;
    bool m_bPickThrough;
    vplListedPicker m_oPicker;
    vplRecordingCommands m_oCommands;
    vplPlacementContext m_oSavedContext;
};
