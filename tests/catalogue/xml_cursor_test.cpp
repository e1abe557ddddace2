#include "catalogue/TextNumbers.h"
#include "catalogue/XmlCursor.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr const char* kSiblings = R"(<root>
  <a n="1"/>
  <b n="2"/>
  <a n="3"/>
  <c n="4"><x v="inner"/></c>
  <b n="5"/>
</root>)";

XmlCursor Loaded(const char* text) {
    XmlCursor xml;
    EXPECT_TRUE(xml.LoadText(text));
    EXPECT_TRUE(xml.FindElem("root"));
    EXPECT_TRUE(xml.IntoElem());
    return xml;
}

TEST(XmlCursor, LookupSearchesForwardFromTheLastElementFound) {
    XmlCursor xml = Loaded(kSiblings);
    ASSERT_TRUE(xml.FindElem("b"));
    EXPECT_EQ(xml.AttribInt("n"), 2);
    // The first <a> stands before the <b> found last: the next <a> is the second one.
    ASSERT_TRUE(xml.FindElem("a"));
    EXPECT_EQ(xml.AttribInt("n"), 3);
    // Repeated lookups walk the remaining elements of that name, then fail.
    ASSERT_TRUE(xml.FindElem("b"));
    EXPECT_EQ(xml.AttribInt("n"), 5);
    EXPECT_FALSE(xml.FindElem("b"));
    EXPECT_FALSE(xml.FindElem("a"));
}

TEST(XmlCursor, FailedLookupKeepsThePosition) {
    XmlCursor xml = Loaded(kSiblings);
    ASSERT_TRUE(xml.FindElem("a"));
    EXPECT_FALSE(xml.FindElem("missing"));
    EXPECT_EQ(xml.AttribInt("n"), 1);
    ASSERT_TRUE(xml.FindElem("b"));
    EXPECT_EQ(xml.AttribInt("n"), 2);
}

TEST(XmlCursor, EnteringStartsAtTheFirstChildAndLeavingResumesAfterTheElement) {
    XmlCursor xml = Loaded(kSiblings);
    ASSERT_TRUE(xml.FindElem("c"));
    ASSERT_TRUE(xml.IntoElem());
    EXPECT_FALSE(xml.FindElem("a")); // children of <c> only
    ASSERT_TRUE(xml.FindElem("x"));
    EXPECT_EQ(xml.Attrib("v"), "inner");
    ASSERT_TRUE(xml.OutOfElem());
    EXPECT_EQ(xml.TagName(), "c");
    ASSERT_TRUE(xml.FindElem("b"));
    EXPECT_EQ(xml.AttribInt("n"), 5);
    xml.RewindLevel();
    ASSERT_TRUE(xml.FindElem("a"));
    EXPECT_EQ(xml.AttribInt("n"), 1);
}

TEST(XmlCursor, EnteringNeedsAFoundElementAndTheTopCannotBeLeft) {
    XmlCursor xml;
    ASSERT_TRUE(xml.LoadText("<root><a/></root>"));
    EXPECT_FALSE(xml.IntoElem());
    EXPECT_FALSE(xml.OutOfElem());
    EXPECT_FALSE(xml.FindElem("a")); // only the root is at the top level
    ASSERT_TRUE(xml.FindElem("root"));
    ASSERT_TRUE(xml.IntoElem());
    EXPECT_FALSE(xml.IntoElem()); // nothing found yet at this level
    EXPECT_EQ(xml.Attrib("any"), "");
}

TEST(XmlCursor, UnreadableOrMalformedDocumentsFindNothing) {
    XmlCursor xml;
    EXPECT_FALSE(xml.LoadText("<root><a></root>"));
    EXPECT_FALSE(xml.FindElem("root"));
    EXPECT_FALSE(xml.LoadFile("/nonexistent/folder/file.xml"));
    EXPECT_FALSE(xml.FindElem("root"));
}

// Configuration and definition files are read only when they are regular files within the
// limit: a FIFO in their place does not block, a device is not read without end.
TEST(XmlCursor, LoadsOnlyRegularFilesWithinTheLimit) {
    TempFolder folder;
    const std::string fine = folder.Write("fine.xml", "<root><a/></root>");
    const std::string fifo = folder.Path() + "fifo.xml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    XmlCursor xml;
    EXPECT_TRUE(xml.LoadFile(fine));
    EXPECT_FALSE(xml.LoadFile(fine, 10)); // 17 bytes
    EXPECT_FALSE(xml.FindElem("root"));   // the earlier document is gone too
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder.Path()}) {
        EXPECT_FALSE(xml.LoadFile(path)) << path;
    }
}

TEST(XmlCursor, AttributesReadAsTextOrNumbers) {
    XmlCursor xml = Loaded(R"(<root><e text="abc" num="42px" neg="-7" word="x1" hex="0x1209"
        bare="1209" upper="0XfF" empty=""/></root>)");
    ASSERT_TRUE(xml.FindElem("e"));
    EXPECT_EQ(xml.Attrib("text"), "abc");
    EXPECT_EQ(xml.Attrib("absent"), "");
    EXPECT_FALSE(xml.HasAttrib("absent"));
    EXPECT_TRUE(xml.HasAttrib("empty"));
    EXPECT_EQ(xml.AttribInt("num"), 42);
    EXPECT_EQ(xml.AttribInt("neg"), -7);
    EXPECT_EQ(xml.AttribInt("word"), 0);
    EXPECT_EQ(xml.AttribInt("absent"), 0);
    EXPECT_EQ(xml.AttribHex("hex"), 0x1209);
    EXPECT_EQ(xml.AttribHex("bare"), 0x1209);
    EXPECT_EQ(xml.AttribHex("upper"), 0xFF);
    EXPECT_EQ(xml.AttribHex("empty"), 0);
}

TEST(TextNumbers, LeadingDigitConversions) {
    struct Case {
        const char* text;
        int decimal;
        int hex;
    };
    const Case cases[] = {
        {"", 0, 0},   {"abc", 0, 0xABC},   {"  12", 12, 0x12},
        {"+5", 5, 5}, {"12#3", 12, 0x12},  {"0x10", 0, 0x10},
        {"0x", 0, 0}, {"-0x10", 0, -0x10}, {"99999999999", 2147483647, 2147483647},
        {"zz", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeadingDecimal(c.text), c.decimal) << c.text;
        EXPECT_EQ(LeadingHex(c.text), c.hex) << c.text;
    }
}

} // namespace
