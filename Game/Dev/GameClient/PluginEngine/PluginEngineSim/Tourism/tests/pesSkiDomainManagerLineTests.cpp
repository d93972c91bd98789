// The ski domain manager's ski lines: their lengths summed, their owner set,
// a line never added removed without effect.
#include "ceSaveTag.h"
#include "pesNewManagerTourist.h"
#include "pesSkiLineWorld.h"

namespace
{
class SkiDomainManagerLines : public pesSkiLineTest
{
protected:
    void SetUp() override
    {
        pesSkiLineTest::SetUp();
        m_Manager.SetDomain("GemSki");
        // The name is set before notification 32 carries the same name. Notifications take their
        // payload as a plain pointer, so the literal's const has to be cast away.
        m_Manager.OnNotify(32, 0, const_cast<char*>("GemSki"));
    }
    pesNewManagerTourist m_Manager;
};

TEST_F(SkiDomainManagerLines, LinesAddTheirLengthAndTakeTheManager)
{
    pesCoSkiLine* first = NewSkiLine({P2f(0, 0), P2f(300, 400)});
    pesCoSkiLine* second = NewSkiLine({P2f(0, 0), P2f(0, 120), P2f(50, 120)});
    pesCoSkiLine* stranger = NewSkiLine({P2f(10, 10), P2f(10, 30)});
    m_Manager.OnNotify(37, 0, first);
    m_Manager.OnNotify(37, 0, second);
    // The first line measures 500, as 300 and 400 are the legs of a right triangle, and the second
    // 120 + 50 = 170, which makes 670.
    EXPECT_FLOAT_EQ(670.0f, m_Manager.GetSkiLength());
    EXPECT_EQ(&m_Manager, first->GetTourismManager());
    ASSERT_EQ(2u, m_Manager.GetSkiLines().size());
    // A line never added changes nothing.
    m_Manager.OnNotify(38, 0, stranger);
    EXPECT_FLOAT_EQ(670.0f, m_Manager.GetSkiLength());
    EXPECT_EQ(2u, m_Manager.GetSkiLines().size());
    m_Manager.OnNotify(38, 0, first);
    EXPECT_FLOAT_EQ(170.0f, m_Manager.GetSkiLength());
    // A second removal of the same line must not subtract its 500 again, or the sum would fall
    // from 170 to -330.
    m_Manager.OnNotify(38, 0, first);
    EXPECT_FLOAT_EQ(170.0f, m_Manager.GetSkiLength());
    ASSERT_EQ(1u, m_Manager.GetSkiLines().size());
    EXPECT_EQ(second, m_Manager.GetSkiLines()[0]);
}

TEST_F(SkiDomainManagerLines, LoadedLinesTakeTheLoadingManager)
{
    pesCoSkiLine* line = NewSkiLine({P2f(0, 0), P2f(0, 80)});
    m_Manager.OnNotify(37, 0, line);
    // The same object list serves the save and the load, so the saved reference comes back as this
    // very line.
    const Objects objects = {{line, ceSaveTag::E_COMPONENT}};
    const std::vector<u8> bytes =
        Save(objects, [this](oxStreamIO& stream, cbSave& save) { return m_Manager.SceneSerialize(stream, save); });
    pesNewManagerTourist loaded;
    EXPECT_TRUE(Load(bytes, objects,
                     [&loaded](oxStreamIO& stream, cbSave& save) { return loaded.SceneSerialize(stream, save); }));
    // The line belonged to m_Manager when it was saved, so the new owner and the length of 80 must
    // come from the loading manager.
    loaded.OnNotify(14, 0, nullptr);
    ASSERT_EQ(1u, loaded.GetSkiLines().size());
    EXPECT_EQ(&loaded, line->GetTourismManager());
    EXPECT_FLOAT_EQ(80.0f, loaded.GetSkiLength());
}
} // namespace
