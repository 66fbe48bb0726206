// The page file's bytes and the plain page image: sizes and offsets of what
// the writer lays out, reading back what it wrote, every accepted version
// read up its chain, and refused headers and damaged bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/views/pagefile/PageFileFixtures.h"
#include "views/pagefile/PageImageReader.h"
#include "views/pagefile/PageImageWriter.h"
#include "views/records/PaneRecordUpgrade.h"

namespace {

using namespace pagefixture;

// The value is copied rather than cast, so a field at any offset can be read without an alignment
// fault. It comes out in host byte order, the same order the writer uses.
int32_t Int32At(const Bytes &bytes, size_t at) {
  int32_t v;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

// Body offsets count from the end of the header, so the file position is kPageHeaderSize plus the
// offset. Body offset 0 is file byte 76.
PageNodeRecord NodeAt(const Bytes &file, size_t bodyOffset) {
  PageNodeRecord r;
  std::memcpy(&r, file.data() + kPageHeaderSize + bodyOffset, sizeof r);
  return r;
}

// Whole records are compared byte for byte, padding included, so any field that differs fails the
// match.
bool SamePane(const PaneRecords &a, const PaneRecords &b) {
  return std::memcmp(&a.attr, &b.attr, sizeof a.attr) == 0 && std::memcmp(&a.data, &b.data, sizeof a.data) == 0;
}

void ExpectSameImage(const PageImage &got, const PageImage &want) {
  ASSERT_EQ(got.nodes.size(), want.nodes.size());
  for (size_t i = 0; i < want.nodes.size(); ++i) {
    SCOPED_TRACE("node " + std::to_string(i));
    EXPECT_EQ(got.nodes[i].side, want.nodes[i].side);
    EXPECT_EQ(got.nodes[i].ratio, want.nodes[i].ratio);
    EXPECT_EQ(got.nodes[i].first, want.nodes[i].first);
    EXPECT_EQ(got.nodes[i].second, want.nodes[i].second);
    EXPECT_EQ(got.nodes[i].pane, want.nodes[i].pane);
  }
  ASSERT_EQ(got.panes.size(), want.panes.size());
  for (size_t i = 0; i < want.panes.size(); ++i) EXPECT_TRUE(SamePane(got.panes[i], want.panes[i])) << "pane " << i;
}

PageFileStatus Read(const Bytes &file, PageFileContents *contents) {
  return ReadPageImage(file.data(), file.size(), contents);
}

// 6996 is the 76-byte header (an 8-byte tag, a 64-byte name, and a 4-byte length at 72), plus one
// 20-byte node and 6900 bytes of view records. The length counts only the body: 20 + 6900 = 6920.
// A node that holds a view has both child offsets set to 0.
TEST(PageImageWriter, OnePaneFileIs6996BytesWithLength6920) {
  const Bytes file = EncodePageFile(OnePane(), "行情");
  ASSERT_EQ(file.size(), 6996u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "zkpage16");
  EXPECT_STREQ(reinterpret_cast<const char *>(file.data() + 8), "行情");
  EXPECT_EQ(Int32At(file, 72), 6920);
  const PageNodeRecord top = NodeAt(file, 0);
  EXPECT_EQ(top.First, 0);
  EXPECT_EQ(top.Second, 0);
  EXPECT_EQ(top.HasView, 1);
}

// The left node follows the top record at 20. Its view records fill bytes 40 to 6940, which is
// where the right node begins.
TEST(PageImageWriter, TwoPanesSideBySideLieAtZeroTwentyAnd6940) {
  const Bytes file = EncodePageFile(TwoPanes(), "two");
  ASSERT_EQ(file.size(), 76u + 20 + 2 * (20 + 6900));
  const PageNodeRecord top = NodeAt(file, 0);
  EXPECT_EQ(top.First, 20);
  EXPECT_EQ(top.Second, 6940);
  EXPECT_EQ(top.HasView, 0);
  const PageNodeRecord left = NodeAt(file, 20);
  const PageNodeRecord right = NodeAt(file, 6940);
  EXPECT_EQ(left.Side, 1);
  EXPECT_EQ(right.Side, 2);
  EXPECT_EQ(left.HasView, 1);
  EXPECT_EQ(right.Ratio, 0.5f);
}

TEST(PageImageWriter, WhatItWritesReadsBackTheSame) {
  // A page of three levels: the top split in two halves, the lower half
  // split again, with an empty part on one side.
  PageImage deep;
  // Node 4 has child 5 on one side and -1 on the other side, which is the empty part.
  deep.nodes = {PageImageNode{0, 0, 1, 2, -1},     PageImageNode{3, 0.4f, -1, -1, 0},
                PageImageNode{4, 0.6f, 3, 4, -1},  PageImageNode{1, 0.25f, -1, -1, 1},
                PageImageNode{2, 0.75f, 5, -1, -1}, PageImageNode{3, 1.0f, -1, -1, 2}};
  deep.panes = {Pane(8193), Pane(4097, 2), Pane(4098, 4)};
  for (const PageImage &image : {OnePane(), TwoPanes(), deep}) {
    const Bytes file = EncodePageFile(image, "页面");
    PageFileContents contents;
    ASSERT_EQ(Read(file, &contents), PageFileStatus::kSound);
    EXPECT_EQ(contents.version, 16);
    EXPECT_STREQ(contents.name, "页面");
    ExpectSameImage(contents.image, image);
    // Encoding what was read must give back the very same bytes, so neither direction drops or
    // reorders anything.
    EXPECT_EQ(EncodePageFile(contents.image, "页面"), file);
  }
}

TEST(PageImageWriter, AnEmptyImageWritesATopNodeWithoutAView) {
  const Bytes file = EncodePageFile(PageImage{}, "");
  // 96 is the 76-byte header plus one 20-byte node, with no view records after it.
  ASSERT_EQ(file.size(), 96u);
  PageFileContents contents;
  ASSERT_EQ(Read(file, &contents), PageFileStatus::kSound);
  ASSERT_EQ(contents.image.nodes.size(), 1u);
  EXPECT_EQ(contents.image.nodes[0].pane, -1);
  EXPECT_TRUE(contents.image.panes.empty());
}

TEST(PageImageWriter, ANameIsCutTo63BytesWithoutSplittingACharacter) {
  // 62 bytes plus the three-byte UTF-8 character come to 65, which is past the 63 bytes that leave
  // room for the NUL. So the whole character is dropped.
  const std::string name = std::string(62, 'a') + "页";
  const Bytes file = EncodePageFile(OnePane(), name);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.data() + 8)), std::string(62, 'a'));
}

TEST(PageImageWriter, AnImageThatIsNoTreeWritesNothing) {
  struct Case {
    const char *what;
    std::vector<PageImageNode> nodes;
    size_t panes;
  };
  // Each image breaks one tree rule: a child index past the nodes, two parents for one node, a
  // node pointing at itself, or a pane index past the panes. The writer refuses such an image by
  // returning an empty result.
  const Case cases[] = {
      {"child out of range", {PageImageNode{0, 0, 1, 7, -1}, PageImageNode{1, 0.5f, -1, -1, 0}}, 1},
      {"node reached twice", {PageImageNode{0, 0, 1, 1, -1}, PageImageNode{1, 0.5f, -1, -1, 0}}, 1},
      {"node pointing at itself", {PageImageNode{0, 0, 0, -1, -1}}, 0},
      {"pane out of range", {PageImageNode{0, 0, -1, -1, 3}}, 1},
  };
  for (const Case &c : cases) {
    PageImage image;
    image.nodes = c.nodes;
    for (size_t i = 0; i < c.panes; ++i) image.panes.push_back(Pane(8193));
    EXPECT_TRUE(EncodePageFile(image, "x").empty()) << c.what;
  }
}

TEST(PageImageReader, EveryAcceptedVersionIsReadUpItsChain) {
  // The two probes differ in every field, so a pane read from the wrong place, or from the other
  // side's records, shows up.
  const Probe left{4098, 3, 9, 1};
  const Probe right{4097, 2, 8, 0};
  for (int version : kAcceptedVersions) {
    SCOPED_TRACE("version " + std::to_string(version));
    const Bytes paneA = StoredPane(version, left);
    const Bytes paneB = StoredPane(version, right);
    // The fixture's record pair must be exactly as long as the reader's size for that version, or
    // the side-by-side offsets would not line up.
    ASSERT_EQ(paneA.size(), PaneRecordsSize(version));
    const Body body = SideBySideBody(paneA, paneB);
    PageFileContents contents;
    ASSERT_EQ(Read(File(TagOf(version), body.Get()), &contents), PageFileStatus::kSound);
    EXPECT_EQ(contents.version, version);
    ASSERT_EQ(contents.image.panes.size(), 2u);
    const Probe probes[] = {left, right};
    const Bytes *stored[] = {&paneA, &paneB};
    for (int i = 0; i < 2; ++i) {
      const PaneRecords &pane = contents.image.panes[static_cast<size_t>(i)];
      // For version 14, this also shows that the outer record's kind 8193 is not the one that gets
      // read.
      EXPECT_EQ(pane.attr.Attr.Kind, probes[i].kind);
      EXPECT_EQ(pane.attr.Attr.PaneCount, probes[i].paneCount);
      EXPECT_EQ(pane.attr.Attr.Period, probes[i].period);
      EXPECT_EQ(pane.data.PaneCount, probes[i].paneCount);
      EXPECT_EQ(pane.data.Linked, probes[i].linked);
      // The records are exactly what the upgrade makes of the stored bytes.
      PaneRecords want;
      // Comparing against the upgrade's own output covers every field of both records, not just
      // the probed ones.
      ASSERT_TRUE(UpgradePaneRecords(version, stored[i]->data(), stored[i]->size(), want.attr, want.data));
      EXPECT_TRUE(SamePane(pane, want));
    }
  }
}

TEST(PageImageReader, RefusedHeaders) {
  const Bytes body = SideBySideBody(StoredPane(16), StoredPane(16)).Get();
  struct Case {
    const char *what;
    Bytes file;
    PageFileStatus status;
  };
  // Tags of the zkpage form whose two digits are not an accepted version give kUnknownVersion; 06
  // falls in the gap between 5 and 7. Any other tag, upper case included, gives kDamaged, and so
  // does any length that is not exactly the body's size.
  const Case cases[] = {
      {"version 06", File("zkpage06", body), PageFileStatus::kUnknownVersion},
      {"version 17", File("zkpage17", body), PageFileStatus::kUnknownVersion},
      {"version 00", File("zkpage00", body), PageFileStatus::kUnknownVersion},
      {"foreign tag", File("zkpagexx", body), PageFileStatus::kDamaged},
      {"upper-case tag", File("ZKPAGE16", body), PageFileStatus::kDamaged},
      {"length one more", File("zkpage16", body, 1), PageFileStatus::kDamaged},
      {"length one less", File("zkpage16", body, -1), PageFileStatus::kDamaged},
      {"negative length", File("zkpage16", body, -static_cast<int32_t>(body.size()) - 5), PageFileStatus::kDamaged},
      {"header only", File("zkpage16", {}), PageFileStatus::kDamaged},
      {"shorter than a header", Bytes(40, 'z'), PageFileStatus::kDamaged},
      {"empty", Bytes{}, PageFileStatus::kDamaged},
  };
  for (const Case &c : cases) {
    PageFileContents contents;
    EXPECT_EQ(Read(c.file, &contents), c.status) << c.what;
    // The header-only check must reach the same verdict as a full read for every header.
    EXPECT_EQ(CheckPageFile(c.file.data(), c.file.size(), &contents), c.status) << c.what;
  }
}

// Bodies whose header is right but whose tree is not.
std::vector<std::pair<const char *, Bytes>> DamagedBodies() {
  const Bytes pane = StoredPane(16);
  std::vector<std::pair<const char *, Bytes>> bodies;
  auto add = [&](const char *what, const Body &body) { bodies.emplace_back(what, body.Get()); };
  {
    // The body is 20 + 19 = 39 bytes, so a 20-byte record at offset 20 would end one byte past it.
    Body b;
    b.Node(0, 0, 0);
    b.Link(0, false, 20);  // no record there
    b.Append(Bytes(19, 0));
    add("child offset past the end", b);
  }
  {
    Body b;
    b.Node(0, 0, 0);
    b.Link(0, true, 1 << 30);
    add("offset far past the end", b);
  }
  {
    // Offset 10 lies within bytes 0 to 19, which the parent's own record occupies, so the child
    // would overlap its parent.
    Body b;
    b.Node(0, 0, 0);
    b.Link(0, false, 10);  // inside the parent's own record
    b.Append(Bytes(40, 0));
    add("child offset not beyond the parent's record", b);
  }
  {
    Body b;
    b.Node(-20, 0, 0);
    b.Append(Bytes(40, 0));
    add("negative child offset", b);
  }
  {
    Body b;
    b.Node(20, 0, 0);
    b.Node(20, 0, 0);  // points at itself
    add("a node pointing at itself", b);
  }
  {
    // Nodes lie at 0, 20 and 40, and the one at 40 points back to 20. This makes a loop that a
    // walk down the tree would never leave.
    Body b;
    b.Node(20, 0, 0);
    b.Node(40, 0, 0);
    b.Node(20, 0, 0);  // back up the tree
    add("a cycle", b);
  }
  {
    // Both the top node and the node at 20 name offset 40 as a child.
    Body b;
    b.Node(20, 40, 0);
    b.Node(40, 0, 0);
    b.Node(0, 0, 1, 1, 0.5f);
    b.Append(pane);
    add("a record reached twice", b);
  }
  {
    // The view at 20 has records from 40 to 6940, so the second child at 80 would be read from the
    // middle of them.
    Body b;
    b.Node(20, 80, 0);
    b.Node(0, 0, 1, 1, 0.5f);
    b.Append(pane);  // the second child's record would lie inside these
    add("a child inside a view's records", b);
  }
  {
    Body b;
    b.Node(0, 0, 1);
    b.Append(Bytes(pane.begin(), pane.end() - 1));
    add("a view's records cut short", b);
  }
  {
    // A chain of kMaxPageDepth split nodes, each at (i+1)*20 and pointing to the next, plus one
    // final node makes a tree one level deeper than allowed.
    Body b;
    for (int i = 0; i < kMaxPageDepth; ++i) b.Node(static_cast<int32_t>((i + 1) * 20), 0, 0, 3, 0.5f);
    b.Node(0, 0, 0);
    add("depth over the limit", b);
  }
  // NaN, infinity and values outside 0 to 1 are refused for side 2. Compare side 7 further down,
  // where even a NaN ratio passes.
  for (float ratio : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.5f, 1.5f}) {
    Body b;
    b.Node(0, 0, 1, 2, ratio);
    b.Append(pane);
    add("a ratio that is no share", b);
  }
  return bodies;
}

// Each body gets a correct zkpage16 header, so only the walk of the tree can refuse it, both in
// the full read and in the check.
TEST(PageImageReader, DamagedBodiesAreRefused) {
  for (const auto &[what, body] : DamagedBodies()) {
    const Bytes file = File("zkpage16", body);
    PageFileContents contents;
    EXPECT_EQ(Read(file, &contents), PageFileStatus::kDamaged) << what;
    EXPECT_EQ(CheckPageFile(file.data(), file.size(), &contents), PageFileStatus::kDamaged) << what;
  }
}

TEST(PageImageReader, TheDeepestTreeAllowedIsRead) {
  Body b;
  // kMaxPageDepth - 1 splits plus one view node give exactly kMaxPageDepth nodes, the limit
  // itself, and that tree is read.
  for (int i = 0; i + 1 < kMaxPageDepth; ++i) b.Node(static_cast<int32_t>((i + 1) * 20), 0, 0, 3, 0.5f);
  b.Node(0, 0, 1, 4, 0.5f);
  b.Append(StoredPane(16));
  PageFileContents contents;
  ASSERT_EQ(Read(File("zkpage16", b.Get()), &contents), PageFileStatus::kSound);
  EXPECT_EQ(contents.image.nodes.size(), static_cast<size_t>(kMaxPageDepth));
  EXPECT_EQ(contents.image.panes.size(), 1u);
}

TEST(PageImageReader, OddSidesLeaveNoGeometryAndRecordsAfterTheTreeAreNotRead) {
  // Side 7 carries no ratio; bytes behind the tree (the tail of an older,
  // longer page) are not looked at.
  Body b;
  // The NaN ratio here is not refused; instead the node reads back as side 0 with ratio 0.
  b.Node(0, 0, 1, 7, std::numeric_limits<float>::quiet_NaN());
  b.Append(StoredPane(16));
  // These 50 bytes are counted in the header's length, since File uses the whole body, yet the
  // read still succeeds.
  b.Append(Bytes(50, 0xEE));
  PageFileContents contents;
  ASSERT_EQ(Read(File("zkpage16", b.Get()), &contents), PageFileStatus::kSound);
  EXPECT_EQ(contents.image.nodes[0].side, 0);
  EXPECT_EQ(contents.image.nodes[0].ratio, 0.0f);
}

TEST(PageImageReader, TheNameIsAlwaysTerminated) {
  Bytes file = EncodePageFile(OnePane(), "");
  // All 64 name bytes become 'n' with no NUL among them. The reader keeps 63 of them and
  // terminates the copy itself.
  std::memset(file.data() + 8, 'n', 64);
  PageFileContents contents;
  ASSERT_EQ(Read(file, &contents), PageFileStatus::kSound);
  EXPECT_EQ(std::string(contents.name), std::string(63, 'n'));
}

}  // namespace
