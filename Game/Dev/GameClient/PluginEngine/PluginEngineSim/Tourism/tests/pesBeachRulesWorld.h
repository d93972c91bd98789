#pragma once
// The frame of the beach rules' day, immigration, capacity and activity tests:
// the beach tourism frame with settings written from (path, value) pairs, an
// entity manager that makes arriving tourists from the frame's tourist
// prototype, a layer manager with layers of set values, and bookings made by hand.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ceEntityManager.h"
#include "pesBeachTourismWorld.h"
#include "pesTourismParams.h"
#include "sbCoEntityPosition.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "stoActivity.h"
#include "stoDayHoliday.h"

// Makes every entity asked for by design path from one prototype.
class pesBeachTouristEntities : public ceEntityManager
{
public:
    explicit pesBeachTouristEntities(ceEntityPrototype* prototype) : m_pPrototype(prototype) {}
    using ceEntityManager::CreateEntity;
    ceEntity* CreateEntity(const char*, bool listed) override
    {
        return m_bRefuse ? nullptr : ceEntityManager::CreateEntity(m_pPrototype, listed);
    }
    bool m_bRefuse = false;

private:
    ceEntityPrototype* m_pPrototype;
};

// A layer whose value at a position is the one set for its x coordinate (else a default).
class pesBeachValueLayer : public slaLayerBase
{
public:
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_SHAPE; }
    slaELayerType& GetClassType(slaELayerType& out) const override
    {
        out = slaELayerType_SHAPE;
        return out;
    }
    f32 GetValueAt(const P3f& at) override
    {
        const auto found = m_Values.find(at.x);
        return found != m_Values.end() ? found->second : m_fDefault;
    }
    std::map<f32, f32> m_Values;
    f32 m_fDefault = 0.0f;
};

class pesBeachRulesWorld : public pesBeachTourismWorld
{
protected:
    using Settings = std::vector<std::pair<std::string, std::string>>;

    void TearDown() override
    {
        if (m_pRules && m_pRules->GetState() == cmBaseManager::E_STATE_IGNITED)
            m_pRules->Stop();
        // Tourists the entity manager made leave the world before it goes.
        if (m_pEntities && m_pSet)
        {
            const oxVector<stoCoTourist*> tourists = m_pSet->GetTourists();
            for (stoCoTourist* tourist : tourists)
                if (tourist)
                    m_pSet->RemoveTourist(tourist);
        }
        m_pEntities.reset();
        if (m_pLayers)
        {
            m_pLayers->Exit();
            m_pLayers.reset();
        }
        pesBeachTourismWorld::TearDown();
    }

    // From now on tourists are made and listed by an entity manager (arrivals
    // need one); tourists of the frame's own would count as corrupted then.
    void UseEntityManager() { m_pEntities = std::make_unique<pesBeachTouristEntities>(m_pTouristPrototype); }
    // A tourist listed by the entity manager, as an arrival is.
    stoCoTourist* NewListedTourist(u32 richness, u32 days = 10, f64 money = 500.0, f32 stay = 50.0f)
    {
        ceEntity* entity = m_pEntities->CreateEntity(m_pTouristPrototype, true);
        m_pEntities->EnableEntity(entity);
        auto* tourist = Of<stoCoTourist>(entity);
        tourist->GetProfile().m_uRichnessId = richness;
        stoStay& record = tourist->GetStay();
        record.m_uStayDayDuration = days;
        record.m_dInitialMoney = money;
        record.m_dCurrentMoney = money;
        record.m_Satisfaction.m_fStay = stay;
        return tourist;
    }

    // The settings file from (path below "Settings/", value) pairs, then Start.
    bool StartWith(const Settings& settings)
    {
        WriteSettings(SettingsXml(settings));
        return Start();
    }
    static std::string SettingsXml(const Settings& settings)
    {
        struct Node
        {
            std::vector<std::pair<std::string, Node>> children;
            std::string value;
            Node& Child(const std::string& name)
            {
                for (auto& child : children)
                    if (child.first == name)
                        return child.second;
                children.push_back({name, Node()});
                return children.back().second;
            }
            std::string Text() const
            {
                std::string text = value;
                for (const auto& child : children)
                    text += "<" + child.first + ">" + child.second.Text() + "</" + child.first + ">";
                return text;
            }
        };
        Node root;
        for (const auto& setting : settings)
        {
            Node* node = &root.Child("Settings");
            std::string path = setting.first;
            size_t start = 0;
            while (start <= path.size())
            {
                const size_t slash = path.find('/', start);
                node = &node->Child(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
                if (slash == std::string::npos)
                    break;
                start = slash + 1;
            }
            node->value = setting.second;
        }
        return "<tourism>" + root.Text() + "</tourism>";
    }
    pesTourismParams& Params() { return *m_pRules->GetParams(); }
    // Every layer kind reads value where no layer gives one (none here without AddLayer).
    void ForceAllLayers(f32 value)
    {
        for (f32& force : Params().m_afHotelLayersForceValue)
            force = value;
    }

    // A layer manager whose layers are named after the seven layer kinds' settings.
    pesBeachValueLayer* AddLayer(const char* name, f32 fallback)
    {
        if (!m_pLayers)
        {
            m_pLayers = std::make_unique<slaLayerManager>(nullptr);
            m_pLayers->Init();
        }
        auto* layer = new pesBeachValueLayer();
        layer->m_fDefault = fallback;
        m_pLayers->AdoptLayer(layer, name);
        return layer;
    }
    // Puts the entity (with a position component) at (x, y, 0).
    static void Place(ceEntity* entity, f32 x, f32 y)
    {
        auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, position);
        position->SetPosition(P3f{x, y, 0.0f});
    }
    // A day record opened for the tourist, with its budget.
    static stoDayHoliday& OpenDay(stoCoTourist* tourist, f64 budget = 0.0)
    {
        tourist->StartNewDay();
        stoDayHoliday& day = tourist->GetStay().m_Planning.m_vDays.back();
        day.m_dMaxMoneyToSpend = budget;
        return day;
    }
    // A booking of today at the activity for the hours.
    static stoActivity& Book(stoCoTourist* tourist, stoCoTouristActivity* activity, u32 start, u32 end)
    {
        stoDayHoliday& day = tourist->GetStay().m_Planning.m_vDays.back();
        day.m_vActivities.push_back(stoActivity());
        stoActivity& booking = day.m_vActivities.back();
        booking.m_pTouristActivity = activity;
        booking.m_TimeSlot.m_uStartTime = start;
        booking.m_TimeSlot.m_uEndTime = end;
        return booking;
    }
    // The activity's slots open and its clients allowed, as the capacity step leaves them.
    static void Serve(stoCoTouristActivity* activity, u32 clients)
    {
        activity->SetElecCoverage(100.0f);
        activity->SetWasteCoverage(100.0f);
        activity->SetNbMaxClients(clients);
    }

    std::unique_ptr<pesBeachTouristEntities> m_pEntities;
    std::unique_ptr<slaLayerManager> m_pLayers;
};
