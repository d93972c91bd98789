#pragma once
// The history's firm record: the statistics of one firm type (or of all firms)
// as they stood at the last history step, saved and exported as the firm
// statistics are, with fourteen read-only property paths of its own. It dumps
// nothing into the history text.
#include "mpPropertySet.h"
#include "oxTypes.h"
#include "scFirmTypeStats.h"

class mpIterator;
class mpProperty;
class scHistoTextWriter;
struct lua_State;

class scHistoFirm : public scFirmTypeStats
{
    MP_DECLARE_PROPERTY_SET(scHistoFirm)
public:
    scHistoFirm() = default;
    explicit scHistoFirm(const scFirmTypeStats& stats) : scFirmTypeStats(stats) {}
    scHistoFirm(const scHistoFirm& other) = default;
    scHistoFirm& operator=(const scHistoFirm& other) = default;
    ~scHistoFirm() override;

    mpIterator& GetIterator(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    virtual void Dump(const char*, scHistoTextWriter&) const {}
    // The firm statistics' own script export into the table at the index.
    void GetLuaInfo(lua_State* L, s32 tableIndex) const;
};
