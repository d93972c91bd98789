#pragma once
// A gem's company: the business that runs one gem district, known by the gem
// manager it belongs to.
class sgmGemManager;

class sgmCompany
{
public:
    explicit sgmCompany(sgmGemManager* gem = nullptr) : m_pGemManager(gem) {}
    virtual ~sgmCompany() = default;
    sgmCompany(const sgmCompany&) = delete;
    sgmCompany& operator=(const sgmCompany&) = delete;

    sgmGemManager* GetGemManager() const { return m_pGemManager; }
    void SetGemManager(sgmGemManager* gem) { m_pGemManager = gem; }

private:
    sgmGemManager* m_pGemManager;
};
