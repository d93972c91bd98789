#pragma once
// Registrars: one per bound plug-in class, one class per kind. Each keeps what
// the module's creation entry point made and attaches it to the owner or the
// registry a built-in object of its kind has: managers under their domain
// manager, component pools in the component factory, section pools and entity
// patterns in the entity manager, gem managers in the city gems manager.
#include "apPluginInfo.h"

class cmBaseManager;
class cmDomainManager;
class ceComponentManager;
class ceComponentPool;
class cePrototypeSectionPool;
struct cmIgniteContext;

class apPluginRegister
{
public:
    apPluginRegister() = default;
    apPluginRegister(const apPluginRegister&) = delete;
    apPluginRegister& operator=(const apPluginRegister&) = delete;
    // Destroys the description only; the object goes in Unregister.
    virtual ~apPluginRegister() = default;

    // Right after the creation entry point; the answer is the class's bound state.
    virtual bool Register() = 0;
    // When the class is unbound: the object is ended and freed.
    virtual bool Unregister() = 0;
    // When the module starts: the object joins its owner.
    virtual bool Start() = 0;
    // When the module stops: the object leaves its owner.
    virtual bool Stop() = 0;

    // What every plug-in manager is ignited with: the main controller's context.
    static const cmIgniteContext& s_GetIgniteContext();
    // The domain manager registered under that name with the domain controller, or null.
    static cmDomainManager* s_FindOwner(const oxFixedString& name);
};

// Kinds 0 (manager) and 2 (component manager): the description names the owning
// domain manager. Component managers join its component-manager list.
class apPluginManagerRegister : public apPluginRegister
{
public:
    apPluginClassObject* GetDesc() { return &m_Desc; }

    bool Register() override;
    bool Unregister() override;
    bool Start() override;
    bool Stop() override;

protected:
    virtual void Attach(cmDomainManager& owner);
    virtual void Detach(cmDomainManager& owner);
    // The object as a manager, from the base class it was stored as.
    virtual cmBaseManager* GetObject() const;

    apPluginClassObject m_Desc;
};

class apPluginComponentManagerRegister : public apPluginManagerRegister
{
protected:
    void Attach(cmDomainManager& owner) override;
    void Detach(cmDomainManager& owner) override;
    cmBaseManager* GetObject() const override;
    ceComponentManager* GetComponentManager() const { return static_cast<ceComponentManager*>(m_Desc.m_pObject); }
};

// Kind 5: a gem manager joins the city gems manager, and the transport route
// manager too when it is a gem of routes.
class apPluginGemManagerRegister : public apPluginRegister
{
public:
    sgmGemManager** GetDesc() { return &m_pGemManager; }

    bool Register() override;
    bool Unregister() override;
    bool Start() override;
    bool Stop() override;

private:
    sgmGemManager* m_pGemManager = nullptr;
};

// Kind 1: the description names the pool's component manager.
class apPluginComponentPoolRegister : public apPluginRegister
{
public:
    apPluginClassObject* GetDesc() { return &m_Desc; }

    bool Register() override;
    bool Unregister() override;
    bool Start() override;
    bool Stop() override;

private:
    ceComponentPool* GetPool() const { return static_cast<ceComponentPool*>(m_Desc.m_pObject); }

    apPluginClassObject m_Desc;
};

// Kind 6: the description names the section.
class apPluginPrototypeSectionPoolRegister : public apPluginRegister
{
public:
    apPluginClassObject* GetDesc() { return &m_Desc; }

    bool Register() override;
    bool Unregister() override;
    bool Start() override;
    bool Stop() override;

private:
    cePrototypeSectionPool* GetPool() const { return static_cast<cePrototypeSectionPool*>(m_Desc.m_pObject); }

    apPluginClassObject m_Desc;
};

// Kind 3: a pattern added at Start and taken away at Stop (or, extending, the
// lists added to an existing pattern and taken back).
class apPluginEntityPatternRegister : public apPluginRegister
{
public:
    apPluginEntityPatternDesc* GetDesc() { return &m_Desc; }

    bool Register() override { return true; }
    bool Unregister() override { return true; }
    bool Start() override;
    bool Stop() override;

private:
    apPluginEntityPatternDesc m_Desc;
};
