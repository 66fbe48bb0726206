// The XML walker of the F10 documents and the converter of their texts:
// the walk the title and page loads make, hostile documents refused, and
// UTF-8 turned into code page 936 or refused.
#include <gtest/gtest.h>

#include <string>

#include "info/F10Convert.h"
#include "info/F10Document.h"

namespace {

// The title walk of the F10 title index: (id, title) in document order.
std::vector<std::pair<std::string, std::string>> WalkTitles(F10Document &doc) {
  // Returns nothing when the root is not Indexes; otherwise each FindChildElem moves the child
  // position to the next matching direct child of the main position, so the loop visits each Index
  // once and ends when none is left.
  std::vector<std::pair<std::string, std::string>> titles;
  if (!doc.FindElem("Indexes")) return titles;
  while (doc.FindChildElem("Index")) {
    // IntoElem makes the Index the main position, so the Title search runs inside it and GetAttrib
    // reads the Index's ID; OutOfElem puts Indexes back as main with this Index as child position,
    // so the next search continues after it.
    doc.IntoElem();
    // An Index without a Title adds no pair, and a missing ID reads as an empty string.
    if (doc.FindChildElem("Title")) titles.emplace_back(doc.GetAttrib("ID"), doc.GetChildData());
    doc.OutOfElem();
  }
  return titles;
}

// Only direct children of the root count, a Title holding elements yields an empty text, and the
// hex character reference comes back as three UTF-8 bytes.
TEST(F10DocumentTest, TitleWalkOverDocuments) {
  const struct {
    const char *name;
    const char *xml;
    std::vector<std::pair<std::string, std::string>> titles;
  } cases[] = {
      {"plain", "<Indexes><Index ID=\"3\"><Title>A</Title></Index><Index ID=\"9\"><Title>B</Title></Index></Indexes>",
       {{"3", "A"}, {"9", "B"}}},
      {"an Index without Title takes no slot",
       "<Indexes><Index ID=\"1\"/><Index ID=\"2\"><Title>x</Title></Index></Indexes>", {{"2", "x"}}},
      {"no ID attribute", "<Indexes><Index><Title>t</Title></Index></Indexes>", {{"", "t"}}},
      {"other elements between", "<Indexes><Note/><Index ID=\"4\"><Other>o</Other><Title>t</Title></Index>"
                                  "<Note>n</Note><Index ID=\"5\"><Title>u</Title></Index></Indexes>",
       {{"4", "t"}, {"5", "u"}}},
      {"nested Index is not a child", "<Indexes><Group><Index ID=\"1\"><Title>t</Title></Index></Group></Indexes>",
       {}},
      {"entities and character references resolved",
       "<Indexes><Index ID=\"&#55;\"><Title>a&amp;b &lt;c&gt; &#x4E2D;</Title></Index></Indexes>",
       {{"7", "a&b <c> \xE4\xB8\xAD"}}},
      {"CDATA kept as text", "<Indexes><Index ID=\"1\"><Title><![CDATA[<b>x</b>]]></Title></Index></Indexes>",
       {{"1", "<b>x</b>"}}},
      {"a Title that holds elements has no text",
       "<Indexes><Index ID=\"1\"><Title>a<b>c</b></Title></Index></Indexes>", {{"1", ""}}},
      {"wrong root", "<Other><Index ID=\"1\"><Title>t</Title></Index></Other>", {}},
      {"declaration and comments", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- c --><Indexes>"
                                   "<Index ID=\"2\"><Title>t</Title></Index></Indexes>",
       {{"2", "t"}}},
  };
  for (const auto &c : cases) {
    F10Document doc;
    // ASSERT inside the loop ends the test at the first document SetDoc refuses.
    ASSERT_TRUE(doc.SetDoc(c.xml)) << c.name;
    EXPECT_EQ(WalkTitles(doc), c.titles) << c.name;
  }
}

TEST(F10DocumentTest, PageWalk) {
  F10Document doc;
  ASSERT_TRUE(doc.SetDoc("<News><Head>h</Head><Content>line 1\nline 2</Content></News>"));
  ASSERT_TRUE(doc.FindElem("News"));
  ASSERT_TRUE(doc.FindChildElem("Content"));
  EXPECT_EQ(doc.GetChildData(), "line 1\nline 2");
  // No second Content; the walk does not wrap around.
  EXPECT_FALSE(doc.FindChildElem("Content"));
  // No second News follows the root and the search does not start over, so FindElem fails.
  EXPECT_FALSE(doc.FindElem("News"));
}

TEST(F10DocumentTest, WalkWithoutPositions) {
  F10Document doc;
  EXPECT_FALSE(doc.FindElem());  // nothing loaded
  EXPECT_FALSE(doc.FindChildElem());
  ASSERT_TRUE(doc.SetDoc("<a x=\"1\"><b>t</b></a>"));
  EXPECT_FALSE(doc.IntoElem());   // no child position
  EXPECT_FALSE(doc.OutOfElem());  // at the root level
  // With no child position there is no child data to return.
  EXPECT_EQ(doc.GetChildData(), "");
  EXPECT_EQ(doc.GetAttrib("x"), "");  // no main position yet
  // FindChildElem without a main position takes the root first.
  ASSERT_TRUE(doc.FindChildElem("b"));
  EXPECT_EQ(doc.GetTagName(), "a");
  EXPECT_EQ(doc.GetAttrib("x"), "1");
  EXPECT_EQ(doc.GetAttrib("y"), "");
  ASSERT_TRUE(doc.IntoElem());
  EXPECT_EQ(doc.GetData(), "t");
  ASSERT_TRUE(doc.OutOfElem());
  EXPECT_EQ(doc.GetTagName(), "a");
  EXPECT_EQ(doc.GetChildData(), "t");  // the element left is the child position
}

// The entity case expands to only 3 x 8 x 8 x 10 = 1920 characters, far below the 300 KB page
// accepted further down, so its refusal does not come from the size of the text.
TEST(F10DocumentTest, HostileAndBrokenDocumentsAreRefused) {
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><News><Content>&c;&c;&c;</Content></News>";
  std::string deep;
  // kMaxDepth + 1 nested levels, one past the depth the next test accepts.
  for (int i = 0; i < F10Document::kMaxDepth + 1; ++i) deep += "<d>";
  for (int i = 0; i < F10Document::kMaxDepth + 1; ++i) deep += "</d>";
  std::string many = "<r>";
  // The root plus kMaxElements children makes kMaxElements + 1 elements, one over the limit.
  for (size_t i = 0; i < F10Document::kMaxElements; ++i) many += "<e/>";
  many += "</r>";
  // The text alone is kMaxBytes long, so with its tags the document passes the limit.
  const std::string oversize =
      "<News><Content>" + std::string(F10Document::kMaxBytes, 'x') + "</Content></News>";
  const struct {
    const char *name;
    std::string xml;
  } cases[] = {
      {"entity expansion", laughs},
      {"external entity",
       "<!DOCTYPE n [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><News><Content>&x;</Content></News>"},
      {"external DTD", "<!DOCTYPE News SYSTEM \"http://127.0.0.1/x.dtd\"><News><Content>c</Content></News>"},
      {"parameter entity", "<!DOCTYPE n [<!ENTITY % p SYSTEM \"x\"> %p;]><News/>"},
      {"empty DTD", "<!DOCTYPE News><News><Content>c</Content></News>"},
      {"undeclared entity", "<News><Content>&nbsp;</Content></News>"},
      {"too deep", deep},
      {"too many elements", many},
      {"over the size limit", oversize},
      {"empty", ""},
      {"no root", "<?xml version=\"1.0\"?>"},
      {"unclosed", "<News><Content>c</Content>"},
      {"two roots", "<a/><b/>"},
      {"invalid UTF-8 byte", "<News><Content>\xFF</Content></News>"},
      {"unsupported encoding", "<?xml version=\"1.0\" encoding=\"GB2312\"?><News/>"},
      {"NUL reference", "<News><Content>&#0;</Content></News>"},
      {"NUL byte", std::string("<News><Content>a\0b</Content></News>", 34)},
  };
  for (const auto &c : cases) {
    F10Document doc;
    // Each case uses a fresh document, so a failing FindElem shows that a refused SetDoc leaves no
    // partial tree behind.
    EXPECT_FALSE(doc.SetDoc(c.xml)) << c.name;
    EXPECT_FALSE(doc.FindElem()) << c.name << ": a refused document leaves nothing to walk";
  }
}

TEST(F10DocumentTest, LimitsAreNotTooTight) {
  std::string deep;
  // Exactly kMaxDepth levels must load, so together with the case above the refusal starts at
  // kMaxDepth + 1.
  for (int i = 0; i < F10Document::kMaxDepth; ++i) deep += "<d>";
  for (int i = 0; i < F10Document::kMaxDepth; ++i) deep += "</d>";
  F10Document doc;
  EXPECT_TRUE(doc.SetDoc(deep));
  // A page of about 300 KB with many lines.
  std::string page = "<News><Content>";
  std::string text;
  // Each source line writes &amp; where the expected text has &, so entity decoding is checked
  // over the whole long text; the loop stops once the document reaches 300000 bytes.
  while (page.size() < 300000) {
    page += "\xE4\xB8\xAD\xE6\x96\x87 text line &amp; more\n";
    text += "\xE4\xB8\xAD\xE6\x96\x87 text line & more\n";
  }
  page += "</Content></News>";
  // The same document object takes this second SetDoc, which replaces the deep one.
  ASSERT_TRUE(doc.SetDoc(page));
  ASSERT_TRUE(doc.FindElem("News"));
  ASSERT_TRUE(doc.FindChildElem("Content"));
  EXPECT_EQ(doc.GetChildData(), text);
}

// "before" is converted first so the failing cases can show it survives them; Length counts the
// terminating NUL, so "abc" gives 4.
TEST(F10ConvertTest, Conversions) {
  const struct {
    const char *name;
    std::string utf8;
    bool ok;
    std::string gbk;
  } cases[] = {
      {"ASCII", "abc", true, "abc"},
      {"empty", "", true, ""},
      {"Chinese", "\xE4\xB8\xAD\xE6\x96\x87", true, "\xD6\xD0\xCE\xC4"},
      {"no GBK form", "a\xF0\x9F\x98\x80" "b", true, "a?b"},
      {"stray continuation", "a\x80", false, ""},
      {"overlong slash", "\xC0\xAF", false, ""},
      {"overlong three bytes", "\xE0\x80\xAF", false, ""},
      {"surrogate", "\xED\xA0\x80", false, ""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, ""},
      {"cut sequence", "\xE4\xB8", false, ""},
      {"embedded NUL", std::string("a\0b", 3), false, ""},
  };
  for (const auto &c : cases) {
    ConVertUtf8ToChar conv;
    ASSERT_TRUE(conv.Convert("before"));
    // A valid character with no code page 936 form does not fail the conversion; the case expects
    // it to come out as '?'.
    EXPECT_EQ(conv.Convert(c.utf8), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(std::string(conv.Text()), c.gbk) << c.name;
      EXPECT_EQ(conv.Length(), static_cast<int32_t>(c.gbk.size() + 1)) << c.name;
    } else {
      EXPECT_STREQ(conv.Text(), "before") << c.name << ": a failed conversion keeps the last text";
    }
  }
}

// The buffer grows to the needed size plus 100: 200000 bytes and a NUL need 200001, so capacity
// becomes 200101; a shorter text reuses it, and only Release brings it back to 0.
TEST(F10ConvertTest, BufferGrowsByNeedPlus100AndNeverShrinks) {
  ConVertUtf8ToChar conv;
  EXPECT_EQ(conv.Capacity(), ConVertUtf8ToChar::kInitialCapacity);
  const std::string big(200000, 'x');
  ASSERT_TRUE(conv.Convert(big));
  EXPECT_EQ(conv.Capacity(), 200001 + 100);
  EXPECT_EQ(std::string(conv.Text()), big);
  ASSERT_TRUE(conv.Convert("small"));
  EXPECT_EQ(conv.Capacity(), 200001 + 100);
  EXPECT_STREQ(conv.Text(), "small");
  conv.Release();
  EXPECT_EQ(conv.Capacity(), 0);
  EXPECT_STREQ(conv.Text(), "");
  // After Release the next conversion allocates again.
  ASSERT_TRUE(conv.Convert("again"));
  EXPECT_STREQ(conv.Text(), "again");
}

}  // namespace
