/*
 * Runs tag searches from the request to the prototypes and entities found. The main fixture builds
 * a test world, a tag tree and an entity manager, and its helpers make prototypes from XML and
 * turn results back into names. The tests go through adding requests, matching and scoring, the
 * cache of finished searches, the text and XML forms, and the saved form. Two tests at the end
 * stand outside the fixture because they need other tag trees: one where a saved tag has since
 * gone, and one that does not declare Deprecated.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "ctTagScorer.h"
#include "ctTagSearch.h"
#include "oxStreamBin.h"
#include "oxXML.h"

namespace
{
// The one component the test pattern needs. Its pool name has to match the pool added to the world
// and the component named in the STONES pattern.
class SearchStone : public ceComponent
{
public:
    SearchStone() { BindPool("SEARCHSTONE"); }
};

// Roots A (A1, A2), B and Deprecated; one generated prototype per tag text.
struct TagSearchTest : ::testing::Test
{
    // The pool is added before the pattern that names it, and the tags are declared before a test
    // makes its first prototype, whose tag text is looked up by name.
    TagSearchTest()
    {
        world.AddPool<SearchStone>("SEARCHSTONE", 0);
        manager.AddEntityPattern(world.AddPattern("STONES", {"SEARCHSTONE"}));
        manager.AddPrototypeSectionPool(world.GetEntitySectionPool());
        oxXML a, b, deprecated;
        a.Parse("<A><A1/><A2/></A>");
        b.Parse("<B/>");
        deprecated.Parse("<Deprecated/>");
        tags.DeclareTag("A")->Load(*a.GetFirstChild(), nullptr, 0x80000000u);
        tags.DeclareTag("B")->Load(*b.GetFirstChild(), nullptr, 0x40000000u);
        tags.DeclareTag("Deprecated")->Load(*deprecated.GetFirstChild(), nullptr, 0x20000000u);
    }
    // Entities go before Stop, and both run in the destructor body while the world, the tags and
    // the log still exist. Members are destroyed in reverse order of declaration, so the manager
    // also goes before those three.
    ~TagSearchTest() override
    {
        manager.DestroyAllEntities();
        manager.Stop();
    }
    // Makes a prototype of the STONES pattern with the given tags and remembers its name by
    // pointer, which is how Found can report readable names. An empty tag text gives a prototype
    // without tags.
    ceEntityPrototype* Prototype(const char* name, const char* tagText)
    {
        oxXML document;
        const std::string text = std::string("<X><Entity><Type>STONES</Type></Entity><Tag>") + tagText + "</Tag></X>";
        EXPECT_TRUE(document.Parse(text.c_str()));
        ceEntityPrototype* prototype = manager.CreatePrototypeFromXML(name, &document);
        m_Names[prototype] = name;
        return prototype;
    }
    // Runs the search and lists the names in result order. A prototype that was not made through
    // Prototype() would show up as an empty name.
    std::vector<std::string> Found(ctTagSearch& search)
    {
        manager.SearchPrototypeVector(search);
        std::vector<std::string> names;
        for (ceEntityPrototype* prototype : search.GetResults())
            names.push_back(m_Names[prototype]);
        return names;
    }

    tfStringTableLog log;
    ceTestWorld world;
    ctTagManager tags;
    ceEntityManager manager;
    std::map<ceEntityPrototype*, std::string> m_Names;
};

TEST_F(TagSearchTest, RequestsAreAddedOnce)
{
    ctTagSearch search;
    EXPECT_TRUE(search.AddRequest("A1", ctTagRequest::ctETagMode_INCLUDE, true));
    EXPECT_FALSE(search.AddRequest("A1", ctTagRequest::ctETagMode_INCLUDE, true));
    EXPECT_EQ(1u, search.GetRequests().size());
    EXPECT_TRUE(search.AddRequest("A1", ctTagRequest::ctETagMode_EXCLUDE, true));
    EXPECT_EQ(2u, search.GetRequests().size());
    EXPECT_FALSE(search.AddRequest("Nowhere", ctTagRequest::ctETagMode_INCLUDE, true));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Tag <Nowhere> is not defined in tag list, check Tags.cfg"));
    // The search now both includes and excludes A1, so a prototype tagged A1 is turned away.
    Prototype("#a1", "A1");
    EXPECT_TRUE(Found(search).empty());
}

TEST_F(TagSearchTest, SearchesOverTheTree)
{
    Prototype("#a", "A");
    Prototype("#a1", "A1");
    Prototype("#a1b", "A1 B");
    Prototype("#b", "B");
    Prototype("#a2", "A2");
    // Carries A1 and is still absent from every expected list below, even the match-all one: a
    // declared Deprecated tag keeps a prototype out of the results.
    Prototype("#old", "A1 Deprecated");
    Prototype("#none", "");
    struct Request
    {
        const char* m_pTag;
        s32 m_iMode;
        bool m_bExact;
    };
    struct Case
    {
        // Also picks the comparison: a name containing "Optional" has its results checked in
        // order, the others are compared as sorted lists. Renaming that row without the word would
        // drop the order check.
        const char* m_pName;
        std::vector<Request> m_vRequests;
        bool m_bMatchAll;
        std::vector<std::string> m_vFound; // in score order; equal scores keep key order
    };
    const s32 inc = ctTagRequest::ctETagMode_INCLUDE, exc = ctTagRequest::ctETagMode_EXCLUDE,
              opt = ctTagRequest::ctETagMode_OPTIONAL;
    // Non-exact requests reach down the tree: excluding A also removes #a1, #a1b and #a2, which
    // leaves #b and #none. An Exclude alone is enough to find prototypes, including the one
    // without tags, while an empty request list finds nothing unless match-all is set. Optional B
    // does not filter; it only moves #a1b ahead of #a1.
    const Case cases[] = {
        {"non-exact Exclude of B alone", {{"B", exc, false}}, false, {"#a", "#a1", "#a2", "#none"}},
        {"non-exact Include of A1", {{"A1", inc, false}}, false, {"#a1", "#a1b"}},
        {"exact Include A1, Optional B", {{"A1", inc, true}, {"B", opt, true}}, false, {"#a1b", "#a1"}},
        {"match-all without requests", {}, true, {"#a", "#a1", "#a1b", "#a2", "#b", "#none"}},
        {"no requests", {}, false, {}},
        {"non-exact Exclude of A", {{"A", exc, false}}, false, {"#b", "#none"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        ctTagSearch search;
        search.SetMatchAll(c.m_bMatchAll);
        for (const Request& r : c.m_vRequests)
            ASSERT_TRUE(search.AddRequest(r.m_pTag, r.m_iMode, r.m_bExact));
        std::vector<std::string> found = Found(search);
        // Equal scores have no defined order: compare the sets where the order is free.
        if (std::string(c.m_pName).find("Optional") == std::string::npos)
        {
            std::sort(found.begin(), found.end());
            std::vector<std::string> expected = c.m_vFound;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(expected, found);
        }
        else
            EXPECT_EQ(c.m_vFound, found);
        // A search that ran and found nothing ends as E_STATE_EMPTY, which differs from
        // E_STATE_NOT_RUN.
        EXPECT_EQ(c.m_vFound.empty() ? ctTagSearch::E_STATE_EMPTY : ctTagSearch::E_STATE_FOUND, search.GetState());
    }
}

TEST_F(TagSearchTest, ScoresOfTheExactIncludeWithOptional)
{
    ctTagSearch search;
    search.AddRequest("A1", ctTagRequest::ctETagMode_INCLUDE, true);
    search.AddRequest("B", ctTagRequest::ctETagMode_OPTIONAL, true);
    ctTagScorer scorer(search);
    // Run gets an empty list, as the test passes its own tag sets to the scorer afterwards.
    scorer.Run({});
    oxVector<ctTag*> both = {tags.GetTag("A1"), tags.GetTag("B")};
    oxVector<ctTag*> one = {tags.GetTag("A1")};
    oxVector<ctTag*> other = {tags.GetTag("B")};
    // The optional B adds 0x40000000 to the 0x80000001 that A1 scores alone, giving 0xC0000001, so
    // a prototype with both tags sorts first. B without A1 is refused, because an Optional match
    // does not make up for a missing Include.
    EXPECT_EQ(0xC0000001u, scorer.ScoreTagSet(both));
    EXPECT_EQ(0x80000001u, scorer.ScoreTagSet(one));
    EXPECT_EQ(ctTagScorer::E_SCORE_REFUSED, scorer.ScoreTagSet(other));
    // Memoised: scoring the same tags again computes nothing.
    const u32 computed = scorer.GetComputedCount();
    scorer.ScoreTagSet(both);
    EXPECT_EQ(computed, scorer.GetComputedCount());
}

TEST_F(TagSearchTest, RunsAndTheCache)
{
    Prototype("#a1", "A1");
    ctTagSearch search;
    search.AddRequest("A1", ctTagRequest::ctETagMode_INCLUDE, true);
    // The first run leaves one finished search in the cache, and the steps below are measured
    // against it.
    ASSERT_TRUE(manager.SearchPrototypeVector(search));
    EXPECT_EQ(1u, manager.GetTagSearchCacheSize());
    // A prototype made later is not seen by a search object that has run...
    Prototype("#a1again", "A1");
    EXPECT_TRUE(manager.SearchPrototypeVector(search));
    EXPECT_EQ(1u, search.GetResults().size());
    // ...nor by a new object with the same requests: it takes the finished copy.
    ctTagSearch same;
    same.AddRequest("A1", ctTagRequest::ctETagMode_INCLUDE, true);
    EXPECT_TRUE(manager.SearchPrototypeVector(same));
    // Two prototypes carry A1 by now. One result proves that the answer came from the cached
    // search and not from a new run.
    EXPECT_EQ(1u, same.GetResults().size());
    EXPECT_EQ(1u, manager.GetTagSearchCacheSize());
    // The text form runs afresh: it sees the later prototype and leaves the cache as it was.
    oxVector<ceEntityPrototype*> out;
    EXPECT_TRUE(manager.SearchPrototypeVectorFromTagRequest("<TagSearch><Request>A1</Request></TagSearch>", out));
    EXPECT_EQ(2u, out.size());
    EXPECT_EQ(1u, manager.GetTagSearchCacheSize());
    // Still one result: the fresh run of the text form did not replace the finished copy.
    EXPECT_TRUE(manager.SearchPrototypeVector(same));
    EXPECT_EQ(1u, same.GetResults().size());
    // Stop forgets the finished searches with the prototypes they name.
    manager.Stop();
    EXPECT_EQ(0u, manager.GetTagSearchCacheSize());
}

TEST_F(TagSearchTest, TextFormAndXml)
{
    ctTagSearch search;
    search.AddRequest("A", ctTagRequest::ctETagMode_INCLUDE, true);
    search.AddRequest("A2", ctTagRequest::ctETagMode_OPTIONAL, false);
    oxString text;
    search.ToString(text);
    // The first request is exact and gets '=', the second is not and gets '>'.
    EXPECT_STREQ("\"Include=A\",\"Optional>A2\"", text.c_str());

    struct Case
    {
        const char* m_pXml;
        s32 m_iMode;
        bool m_bExact;
    };
    // Between them the rows fix the defaults: the type is read whatever its case, a missing or
    // unknown type becomes Include, and a request is exact unless Exact is "0". TagSearch may be
    // the element itself or a child of it, and children other than Request are skipped.
    const Case cases[] = {
        {"<TagSearch><Request Type=\"exclude\">B</Request></TagSearch>", ctTagRequest::ctETagMode_EXCLUDE, true},
        {"<TagSearch><Request Type=\"EXCLUDE\">B</Request></TagSearch>", ctTagRequest::ctETagMode_EXCLUDE, true},
        {"<Outer><TagSearch><Request Type=\"Optional\" Exact=\"0\">B</Request></TagSearch></Outer>",
         ctTagRequest::ctETagMode_OPTIONAL, false},
        {"<TagSearch><Request>B</Request><Other>A</Other></TagSearch>", ctTagRequest::ctETagMode_INCLUDE, true},
        {"<TagSearch><Request Type=\"odd\">B</Request></TagSearch>", ctTagRequest::ctETagMode_INCLUDE, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pXml);
        oxXML document;
        ASSERT_TRUE(document.Parse(c.m_pXml));
        ctTagSearch read;
        ASSERT_TRUE(read.ReadXML(document.GetFirstChild(), true));
        ASSERT_EQ(1u, read.GetRequests().size());
        EXPECT_EQ(tags.GetTag("B"), read.GetRequests()[0].m_pTag);
        EXPECT_EQ(c.m_iMode, read.GetRequests()[0].m_eMode);
        EXPECT_EQ(c.m_bExact, read.GetRequests()[0].m_bExact);
        // The same element that was just read gives false once reading is disabled.
        EXPECT_FALSE(read.ReadXML(document.GetFirstChild(), false));
    }
    // The text form of an unreadable request reports and runs on nothing.
    oxVector<ceEntityPrototype*> out;
    // The text is cut off and does not parse, so the call returns false and logs the text it was
    // given.
    EXPECT_FALSE(manager.SearchPrototypeVectorFromTagRequest("<Nothing", out));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR,
                            "ceEntityManager::SearchPrototypeVectorFromTagRequest : can't decode \"<Nothing\""));
    Prototype("#b", "B");
    EXPECT_TRUE(manager.SearchPrototypeVectorFromTagRequest("<TagSearch><Request>B</Request></TagSearch>", out));
    EXPECT_EQ(1u, out.size());
}

TEST_F(TagSearchTest, ChunkFormAndCounts)
{
    // The version is static and shared by the whole test program, so the test sets it before
    // writing and puts it back to 0 at the end.
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    ceEntityPrototype* a1 = Prototype("#a1", "A1");
    ctTagSearch search;
    search.SetMatchAll(true);
    search.AddRequest("A1", ctTagRequest::ctETagMode_INCLUDE, false);
    search.AddRequest("B", ctTagRequest::ctETagMode_EXCLUDE, true);
    ASSERT_TRUE(manager.SearchPrototypeVector(search));
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(search.Serialize(out));
    // Writing empties the results but keeps the state, so after a save E_STATE_FOUND can stand
    // beside an empty result list.
    EXPECT_TRUE(search.GetResults().empty());
    EXPECT_EQ(ctTagSearch::E_STATE_FOUND, search.GetState());
    // The bytes are compared with a stored file, so a change to the order or width of a saved
    // field fails here even if reading and writing still agree.
    tfExpectGolden(tfGoldenPath("CoreTag", "tag_search.bin"),
                   std::vector<unsigned char>(out.GetBuffer(), out.GetBuffer() + out.GetSize()));

    oxStreamBin in;
    in.CopyFromBuffer(out.GetBuffer(), out.GetSize());
    // The copy is rewound before reading, as the reader has to start at the head of the chunk.
    in.Seek(0, oxStream::E_SEEK_BEGIN);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    ctTagSearch read;
    ASSERT_TRUE(read.Serialize(in));
    EXPECT_EQ(in.GetSize(), in.Tell());
    // The state is not restored from the stream: the writer was at E_STATE_FOUND, yet the new
    // object still counts as not run.
    EXPECT_EQ(-1, read.GetState());
    EXPECT_TRUE(read.IsMatchAll());
    ASSERT_EQ(2u, read.GetRequests().size());
    EXPECT_EQ(tags.GetTag("A1"), read.GetRequests()[0].m_pTag);
    EXPECT_FALSE(read.GetRequests()[0].m_bExact);
    EXPECT_EQ(ctTagRequest::ctETagMode_EXCLUDE, read.GetRequests()[1].m_eMode);

    // A stream naming a tag the tree does not declare: that request is dropped.
    oxStreamBin odd;
    odd.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        // Writes by hand the layout that Serialize reads: the match-all byte, the request count,
        // then exactness, mode and tag name for each request. The inner block ends the chunk tag's
        // lifetime before the buffer is copied.
        cbSerializeTag tag(odd, 0);
        u8 matchAll = 0, exact = 1;
        u32 count = 2;
        s32 mode = 0;
        odd.SerializeU8(matchAll);
        odd.SerializeU32(count);
        for (const char* name : {"Gone", "B"})
        {
            odd.SerializeU8(exact);
            odd.SerializeS32(mode);
            oxString text(name);
            text.SerializeStr(odd);
        }
    }
    oxStreamBin oddIn;
    oddIn.CopyFromBuffer(odd.GetBuffer(), odd.GetSize());
    oddIn.Seek(0, oxStream::E_SEEK_BEGIN);
    oddIn.SetSerializeMode(oxStreamIO::E_IO_READ);
    ctTagSearch dropped;
    ASSERT_TRUE(dropped.Serialize(oddIn));
    // The count says two, but Gone is not declared. Its fields still have to be read in full, or B
    // after it would be read from the wrong place.
    ASSERT_EQ(1u, dropped.GetRequests().size());
    EXPECT_EQ(tags.GetTag("B"), dropped.GetRequests()[0].m_pTag);
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Tag <Gone> is not defined in tag list, check Tags.cfg"));
    oxString key;
    dropped.ToString(key);
    // Mode 0 in the stream reads back as Include, and exactness 1 as '='.
    EXPECT_STREQ("\"Include=B\"", key.c_str());

    // Counting enabled entities of the prototypes found.
    ceEntity* on = manager.CreateEntity(a1, true);
    // A second entity of the same prototype that is never enabled, so the counts of 1 below show
    // that only enabled entities are taken.
    manager.CreateEntity(a1, true);
    manager.EnableEntity(on);
    EXPECT_EQ(1u, manager.CountEntitiesWithTags("A1"));
    EXPECT_EQ(0u, manager.CountEntitiesWithTags("A")); // the Include tag itself must be there
    // Empty tag texts count nothing; they do not mean every entity.
    EXPECT_EQ(0u, manager.CountEntitiesWithTags("", nullptr, ""));
    oxVector<ceEntity*> entities;
    ctTagSearch byA1;
    byA1.AddRequest("A1", ctTagRequest::ctETagMode_INCLUDE, true);
    manager.GetEntitiesFromSearch(entities, byA1);
    ASSERT_EQ(1u, entities.size());
    EXPECT_EQ(on, entities[0]);
    cbSave::s_uCurrentVersion = 0;
}
} // namespace

namespace
{
// Tag pointers of a save resolve through the tag names saved in index order.
TEST(TagManagerSaveTest, LostTagReadsAsNullOthersResolve)
{
    tfStringTableLog log;
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        // The block ends the writing manager before the reading one is built, so the two never
        // exist together.
        ctTagManager tags;
        oxXML a, b;
        a.Parse("<A><A1/><A2/></A>");
        b.Parse("<B/>");
        tags.DeclareTag("A")->Load(*a.GetFirstChild(), nullptr, 0x80000000u);
        tags.DeclareTag("B")->Load(*b.GetFirstChild(), nullptr, 0x40000000u);
        cbSave save(30, 0);
        save.SetStream(out);
        // The manager goes first because its chunk gives the tags the ids that the container's
        // references use. Reading below keeps the same order.
        ASSERT_TRUE(tags.Serialize(*out, save));
        ctTagContainer container;
        container.SetTagsFromText("A1 A2 B");
        ASSERT_TRUE(container.SerializeTags(*out, save));
        tags.Stop();
    }
    std::vector<unsigned char> bytes(out->GetBuffer(), out->GetBuffer() + out->GetSize());
    // The manager's chunk (names in index order, each with its object id), then the references.
    tfExpectGolden(tfGoldenPath("CoreTag", "tag_manager.bin"), bytes);

    // The tag file lost A1.
    ctTagManager tags;
    oxXML a, b;
    // The same tree without A1, so the saved name A1 finds no tag while A, A2 and B still do.
    a.Parse("<A><A2/></A>");
    b.Parse("<B/>");
    tags.DeclareTag("A")->Load(*a.GetFirstChild(), nullptr, 0x80000000u);
    tags.DeclareTag("B")->Load(*b.GetFirstChild(), nullptr, 0x40000000u);
    auto in = std::make_shared<oxStreamBin>();
    in->CopyFromBuffer(bytes.data(), (u32)bytes.size());
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    cbSave save(30, 0);
    save.SetStream(in);
    ASSERT_TRUE(tags.Serialize(*in, save));
    ctTagContainer container;
    ASSERT_TRUE(container.SerializeTags(*in, save));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(0u, save.GetPendingCount());
    // Three references were saved. The one to A1 resolves to nothing and is dropped, and A2 and B
    // close up in their saved order.
    ASSERT_EQ(2u, container.GetTags().size());
    EXPECT_EQ(tags.GetTag("A2"), container.GetTags()[0]);
    EXPECT_EQ(tags.GetTag("B"), container.GetTags()[1]);
    tags.Stop();

    // A count the chunk cannot hold is refused.
    auto bad = std::make_shared<oxStreamBin>();
    bad->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        cbSerializeTag chunk(*bad, 0);
        // The chunk holds this count and nothing else, so a million entries cannot follow.
        u32 count = 1000000;
        bad->SerializeU32(count);
    }
    auto badIn = std::make_shared<oxStreamBin>();
    badIn->CopyFromBuffer(bad->GetBuffer(), bad->GetSize());
    badIn->Seek(0, oxStream::E_SEEK_BEGIN);
    badIn->SetSerializeMode(oxStreamIO::E_IO_READ);
    cbSave badSave(30, 0);
    badSave.SetStream(badIn);
    EXPECT_FALSE(tags.Serialize(*badIn, badSave));
    // Even when refused, the stream is left at the end of the chunk, so a caller could go on with
    // whatever follows it.
    EXPECT_EQ(badIn->GetSize(), badIn->Tell());
    cbSave::s_uCurrentVersion = 0;
}
} // namespace

// Without a declared "Deprecated" tag no prototype counts as deprecated: a class naming
// that (undeclared) tag is found like any other.
TEST(TagSearchWithoutDeprecatedTest, NothingCountsAsDeprecated)
{
    tfStringTableLog log;
    ceTestWorld world;
    ctTagManager tags;
    ceEntityManager manager;
    world.AddPool<SearchStone>("SEARCHSTONE", 0);
    manager.AddEntityPattern(world.AddPattern("STONES", {"SEARCHSTONE"}));
    manager.AddPrototypeSectionPool(world.GetEntitySectionPool());
    oxXML a;
    ASSERT_TRUE(a.Parse("<A><A1/></A>"));
    tags.DeclareTag("A")->Load(*a.GetFirstChild(), nullptr, 0x80000000u);
    for (const char* text : {"A1 Deprecated", "A1"})
    {
        oxXML document;
        const std::string xml = std::string("<X><Entity><Type>STONES</Type></Entity><Tag>") + text + "</Tag></X>";
        ASSERT_TRUE(document.Parse(xml.c_str()));
        // The third character tells the two texts apart: "A1 Deprecated" has a space there and
        // becomes #old, while "A1" has its terminating zero there and becomes #a1.
        ASSERT_NE(nullptr, manager.CreatePrototypeFromXML(text[2] ? "#old" : "#a1", &document));
    }
    ctTagSearch all;
    all.SetMatchAll(true);
    manager.SearchPrototypeVector(all);
    EXPECT_EQ(2u, all.GetResults().size());
    ctTagSearch byA1;
    ASSERT_TRUE(byA1.AddRequest("A1", ctTagRequest::ctETagMode_INCLUDE, true));
    manager.SearchPrototypeVector(byA1);
    // The fixture's tree would leave #old out of this search; here it is found beside #a1.
    EXPECT_EQ(2u, byA1.GetResults().size());
    manager.DestroyAllEntities();
    manager.Stop();
}
