// The XML reader over expat and the option data file reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/xml/BaseParser.h"
#include "options/xml/OptionsXMLParser.h"
#include "tests/support/ProgramTree.h"

namespace {

using UtilitySpace::AttributeSet;
using UtilitySpace::CommonParser;
using UtilitySpace::OptionsXMLParser;

// Records every event with the path as the override sees it.
class Recorder : public CommonParser {
 public:
  void OnStartElement(const std::string &name, const AttributeSet &attributes, int64_t line,
                      int64_t column) override {
    events.push_back("start " + name + " at " + GetPath() + " attrs " + std::to_string(attributes.size()));
    CommonParser::OnStartElement(name, attributes, line, column);
  }
  void OnEndElement(const std::string &name, int64_t line, int64_t column) override {
    events.push_back("end " + name);
    CommonParser::OnEndElement(name, line, column);
  }
  void OnCharacterData(const std::string &text, int64_t, int64_t) override { text_ += text; }
  void OnParseError(int64_t line, int64_t column) override {
    errors.push_back({line, column});
    CommonParser::OnParseError(line, column);
  }

  std::vector<std::string> events;
  std::vector<std::pair<int64_t, int64_t>> errors;
  std::string text_;
};

class XmlTest : public ::testing::Test {
 protected:
  std::string Write(const std::string &name, const std::string &content) {
    tree.Write("Zenk/data/" + name, content);
    return "..\\data\\" + name;
  }
  ProgramTree tree;
};

TEST_F(XmlTest, PathsAndEvents) {
  Recorder r;
  ASSERT_TRUE(r.ParseFile(Write("a.xml", "<?xml version=\"1.0\"?>\n<Root><List><Item/></List>t&amp;x</Root>")));
  const std::vector<std::string> expected = {"start Root at  attrs 0", "start List at /Root attrs 0",
                                             "start Item at /Root/List attrs 0", "end Item", "end List",
                                             "end Root"};
  EXPECT_EQ(r.events, expected);
  EXPECT_EQ(r.GetPath(), "");
  EXPECT_EQ(r.text_, "t&x");
  EXPECT_FALSE(r.HasError());
}

TEST_F(XmlTest, MalformedFilesReportLineAndColumnOnce) {
  struct Case {
    const char *text;
    int64_t line, column;
  };
  const Case cases[] = {
      {"<Root>\n  <List>\n  </Lst>\n</Root>", 3, 4},  // mismatched tag
      {"<Root>\n<A b='1' b='2'/></Root>", 2, 9},     // duplicate attribute
      {"", 1, 0},                                    // no root element
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Recorder r;
    EXPECT_FALSE(r.ParseFile(Write("bad.xml", c.text)));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].first, c.line);
    EXPECT_EQ(r.errors[0].second, c.column);
    EXPECT_TRUE(r.HasError());
  }
  Recorder missing;
  EXPECT_FALSE(missing.ParseFile("..\\data\\none.xml"));
  EXPECT_TRUE(missing.events.empty());
  EXPECT_FALSE(missing.HasError());
}

TEST_F(XmlTest, ChunkBoundaries) {
  // Files of 1023, 1024 and 1025 bytes (one chunk, a full chunk and an empty
  // final one, two chunks) parse alike.
  for (size_t size : {1023u, 1024u, 1025u, 5000u}) {
    std::string text = "<Root>";
    const std::string tail = "</Root>";
    text += std::string(size - text.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(text.size(), size);
    Recorder r;
    EXPECT_TRUE(r.ParseFile(Write("c.xml", text))) << size;
    EXPECT_EQ(r.text_.size(), size - 13);
  }
}

TEST_F(XmlTest, EntityExpansionBombIsRefused) {
  std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
  std::string prev = "a";
  for (int i = 0; i < 12; ++i) {
    const std::string name = "e" + std::to_string(i);
    doc += "<!ENTITY " + name + " \"";
    for (int k = 0; k < 10; ++k) doc += "&" + prev + ";";
    doc += "\">";
    prev = name;
  }
  doc += "]><r>&" + prev + ";</r>";
  Recorder r;
  EXPECT_FALSE(r.ParseFile(Write("bomb.xml", doc)));
  EXPECT_LT(r.text_.size(), 100u * 1024 * 1024);
}

TEST(Utf8ConversionTest, ThreeByteCharactersOnly) {
  EXPECT_EQ(UtilitySpace::Utf8ToAnsi("\xE6\x9C\x9F"), "期");
  EXPECT_EQ(UtilitySpace::Utf8ToAnsi("\xC3\xA9"), "");           // two-byte: dropped
  EXPECT_EQ(UtilitySpace::Utf8ToAnsi("a\xF0\x9F\x98\x80z"), "az");  // four-byte: dropped
  EXPECT_EQ(UtilitySpace::Utf8ToAnsi("x\xE6\x9C"), "x");          // cut short
  EXPECT_EQ(UtilitySpace::Utf8ToWide("A\xE6\x9C\x9F"), std::wstring(L"A\u671F"));
  AttributeSet set{{"n", "\xE6\x9C\x9F"}};
  EXPECT_EQ(CommonParser::GetAttribute(set, "n"), "期");
  EXPECT_EQ(CommonParser::GetAttribute(set, "m"), "");
}

TEST_F(XmlTest, OptionFileRoundTrip) {
  const std::string path = Write("option.xml",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<Root>\n"
                                 "  <Class Market=\"\xE5\xA4\xA7\xE5\x95\x86\xE6\x89\x80\" DateTime=\"2015-05-12 16:30:05\"/>\n"
                                 "  <List>\n"
                                 "    <Item Code=\"A\" T3003=\"0\" T3006=\"10\" Extra=\"x\"/>\n"
                                 "    <Item Code=\"B\" T3003=\"1\"/>\n"
                                 "    <Item Code=\"B\" T3003=\"2\" T3006=\"5\"/>\n"
                                 "    <Item T3006=\"7\"/>\n"
                                 "  </List>\n"
                                 "  <Item Code=\"C\" T3006=\"3\"/>\n"
                                 "  <List><Class Market=\"no\"/></List>\n"
                                 "</Root>\n");
  OptionsXMLParser p;
  ASSERT_TRUE(p.ParseFile(path));
  EXPECT_EQ(p.GetMarketText(), "大商所");
  const DateTimeRecord &t = p.GetFileTime();
  EXPECT_EQ(t.year, 2015);
  EXPECT_EQ(t.month, 5);
  EXPECT_EQ(t.day, 12);
  EXPECT_EQ(t.hour, 16);
  EXPECT_EQ(t.minute, 30);
  EXPECT_EQ(t.second, 5);
  EXPECT_EQ(p.GetItemAttribute("A", "T3006"), "10");
  EXPECT_EQ(p.GetItemAttribute("A", "Extra"), "x");
  EXPECT_EQ(p.GetItemAttribute("B", "T3003"), "2");  // the later item replaces the earlier
  EXPECT_EQ(p.GetItemAttribute("B", "T3006"), "5");
  EXPECT_EQ(p.GetItemAttribute("", "T3006"), "7");   // no Code: the empty code
  EXPECT_EQ(p.GetItemAttribute("C", "T3006"), "");   // not under /Root/List
  EXPECT_EQ(p.GetItemAttribute("A", "T9999"), "");
  EXPECT_EQ(p.GetItems().size(), 3u);
}

TEST_F(XmlTest, OptionFileTimeOfAnotherShapeStaysZero) {
  OptionsXMLParser p;
  ASSERT_TRUE(p.ParseFile(Write("t.xml", "<Root><Class Market=\"m\" DateTime=\"2015-05-12T16:30:05\"/></Root>")));
  EXPECT_EQ(p.GetFileTime().year, 0);
  EXPECT_EQ(p.GetMarketText(), "m");

  // A truncated file: items were read before the error, but the parse fails.
  OptionsXMLParser cut;
  EXPECT_FALSE(cut.ParseFile(Write("cut.xml", "<Root><List><Item Code=\"A\" T3006=\"4\"/><Item Code=")));
  EXPECT_TRUE(cut.HasError());
}

}  // namespace
