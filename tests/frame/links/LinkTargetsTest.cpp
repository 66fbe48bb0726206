// Configured addresses made into what the desktop's opener gets, the
// programs the main window may start, and the companions' arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/links/CompanionPaths.h"
#include "frame/links/LinkTargets.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Literals are GBK, as the settings hold them.
std::string Gbk(const char *text) { return text; }

// Every given address must be accepted. Characters already legal in an address pass unchanged, and
// so do an uppercase scheme, a port, a query and a fragment. Spaces, non-ASCII bytes, quotes,
// angle brackets, backslashes and bars become percent escapes with uppercase hex.
TEST(WebTarget, AcceptsPlainAndEncodesTheRest) {
  struct Case {
    const char *given;
    const char *target;
  };
  // A percent followed by two hex digits is kept as an escape, lowercase hex included, so %41%e4
  // passes untouched. A lone percent, as in 100%, or one before non-hex, as in %zz, is itself
  // escaped as %25.
  const Case cases[] = {
      {"http://example.com/a", "http://example.com/a"},
      {"HTTPS://example.com:8080/x?y=1#z", "HTTPS://example.com:8080/x?y=1#z"},
      {"https://www.example.com/faqlist.asp?col=常见问题&col2=因特网平台",
       "https://www.example.com/faqlist.asp?col=%E5%B8%B8%E8%A7%81%E9%97%AE%E9%A2%98"
       "&col2=%E5%9B%A0%E7%89%B9%E7%BD%91%E5%B9%B3%E5%8F%B0"},
      {"http://example.com/a b", "http://example.com/a%20b"},
      {"http://example.com/%41%e4", "http://example.com/%41%e4"},
      {"http://example.com/100%", "http://example.com/100%25"},
      {"http://example.com/%zz", "http://example.com/%25zz"},
      {"http://example.com/\"<x>\"", "http://example.com/%22%3Cx%3E%22"},
      {"http://example.com/a\\b|c", "http://example.com/a%5Cb%7Cc"},
  };
  // The ASSERT returns from the test at the first refused address, so *target below is never read
  // from an empty optional.
  for (const Case &c : cases) {
    const std::optional<std::string> target = links::WebTarget(Gbk(c.given));
    ASSERT_TRUE(target.has_value()) << c.given;
    EXPECT_EQ(*target, c.target) << c.given;
  }
}

TEST(WebTarget, RefusesOtherSchemesControlCharactersAndNoHost) {
  const char *refused[] = {"",
                           "ftp://example.com/",
                           "file:///etc/passwd",
                           "javascript:alert(1)",
                           "mailto:a@example.com",
                           "..\\cfg\\evil.sh",
                           "C:\\Program Files\\x.exe",
                           "IEXPLORE.EXE",
                           "http://",
                           "http:///path",
                           "https://?q",
                           " http://example.com/",
                           "http://example.com/\n",
                           "http://example.com/a\tb",
                           "http://exa\x01mple.com/",
                           "http://example.com/\x7f"};
  for (const char *text : refused) {
    EXPECT_FALSE(links::WebTarget(text).has_value()) << text;
  }
  // An overlong address is refused. The test fixes no exact bound, only that 3000 extra characters
  // pass it.
  EXPECT_FALSE(links::WebTarget(std::string("http://example.com/") + std::string(3000, 'a')).has_value());
  EXPECT_FALSE(links::WebTarget(std::string("http://example.com/\0x", 21)).has_value());
}

// The scheme matches in any case and comes out lowercase, and the query is escaped as in web
// addresses. A mailbox needs one @ with text on both sides. A CR LF, or a slash after the domain,
// refuses the whole address.
TEST(MailTarget, OneMailboxWithAnOptionalQuery) {
  struct Case {
    const char *given;
    const char *target;  // null: refused
  };
  const Case cases[] = {
      {"mailto:support@example.com", "mailto:support@example.com"},
      {"MAILTO:a.b+c@example.com?subject=意见", "mailto:a.b+c@example.com?subject=%E6%84%8F%E8%A7%81"},
      {"mailto:", nullptr},
      {"mailto:nobody", nullptr},
      {"mailto:@example.com", nullptr},
      {"mailto:a@", nullptr},
      {"mailto:a@b@example.com", nullptr},
      {"mailto:a@example.com\r\nbcc:x@example.com", nullptr},
      {"mailto:a@example.com/../x", nullptr},
      {"http://example.com/", nullptr},
      {"support@example.com", nullptr},
  };
  for (const Case &c : cases) {
    const std::optional<std::string> target = links::MailTarget(Gbk(c.given));
    if (c.target == nullptr) {
      EXPECT_FALSE(target.has_value()) << c.given;
    } else {
      ASSERT_TRUE(target.has_value()) << c.given;
      EXPECT_EQ(*target, c.target) << c.given;
    }
  }
}

// FolderTarget resolves dots to the canonical folder, so User/sub/.. yields User itself. A file, a
// missing path, an empty string or a trailing newline give no value.
TEST(FolderTarget, OnlyExistingFolders) {
  TempFolder root("zklinks");
  fs::create_directories(root.Host("User/sub"));
  WriteHostFile(root.Host("User/file.txt"), "x");
  // fs::canonical on the expected side also resolves any symlink in the temporary root's own path,
  // so both sides name the folder the same way.
  EXPECT_EQ(links::FolderTarget(root.Host("User/sub/..").string()), fs::canonical(root.Host("User")).string());
  EXPECT_FALSE(links::FolderTarget(root.Host("User/file.txt").string()).has_value());
  EXPECT_FALSE(links::FolderTarget(root.Host("User/none").string()).has_value());
  EXPECT_FALSE(links::FolderTarget("").has_value());
  EXPECT_FALSE(links::FolderTarget(root.Host("User").string() + "\n").has_value());
}

// Web<n><i> values: the caption before the first colon, the address after
// it (with its own colons); no colon, no address.
TEST(WebItemValue, SplitsAtTheFirstColon) {
  struct Case {
    const char *value;
    const char *caption;
    const char *address;
  };
  // The port's colon in the first case stays in the address because only the first colon splits. A
  // trailing colon leaves the address empty, and a leading one leaves the caption empty.
  const Case cases[] = {{"首页:http://example.com:8080/a", "首页", "http://example.com:8080/a"},
                        {"nocolon", "nocolon", ""},
                        {":http://example.com/", "", "http://example.com/"},
                        {"a:", "a", ""},
                        {"", "", ""}};
  for (const Case &c : cases) {
    EXPECT_EQ(links::WebItemCaption(Gbk(c.value)), Gbk(c.caption)) << c.value;
    EXPECT_EQ(links::WebItemAddress(Gbk(c.value)), Gbk(c.address)) << c.value;
  }
}

// The accepted names use letters, digits, _ . @ and -, at lengths from 1 to 15. The 16-digit name
// shows that 16 characters are refused. Spaces, quotes, semicolons, tabs, backslashes and
// non-ASCII text are refused too.
TEST(LoginName, OnlyNameCharacters) {
  for (const char *good : {"user_01", "a.b@c-d", "X", "123456789012345"}) {
    EXPECT_TRUE(links::IsSafeLoginName(good)) << good;
  }
  const std::string bad[] = {"", "a b", "a\"b", "a;b", "1234567890123456", "a\tb", "a\\b", Gbk("张三"), "-HIDE- 2"};
  for (const std::string &name : bad) {
    EXPECT_FALSE(links::IsSafeLoginName(name)) << name;
  }
}

// Each vector puts the program path first. SupportClientArgv joins -HIDE- and the login name into
// one argument and ends with "1". ColorToolArgv writes the handle, message and theme as decimals
// after HWND:, MSG: and THEME:.
TEST(CompanionArgv, ExactVectors) {
  EXPECT_EQ(links::SupportClientArgv("/p/helplink", "bob"),
            (std::vector<std::string>{"/p/helplink", "-HIDE-bob", "1"}));
  EXPECT_EQ(links::ColorToolArgv("/p/usertool", 1234, 2128, 2),
            (std::vector<std::string>{"/p/usertool", "HWND:1234", "MSG:2128", "THEME:2"}));
  EXPECT_EQ(links::UpdaterArgv("/p/DIVaz"), (std::vector<std::string>{"/p/DIVaz", "-runbyzenk"}));
}

// A program tree: bin with its programs, a helplink folder beside it and a
// folder outside.
class ProgramPaths : public ::testing::Test {
 protected:
  // The programs differ in their mode bits: owner-only, group read and exec, no exec bit,
  // group-writable and others-writable. bin also holds link, a symlink to a program outside. bin
  // is stored canonical so that it compares equal to the paths the functions return.
  void SetUp() override {
    for (const char *d : {"Zenk/bin/dir", "Zenk/helplink", "outside"}) fs::create_directories(root.Host(d));
    Program("Zenk/bin/profcal", fs::perms::owner_all);
    Program("Zenk/bin/trader", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    Program("Zenk/bin/notexec", fs::perms::owner_read | fs::perms::owner_write);
    Program("Zenk/bin/shared", fs::perms::owner_all | fs::perms::group_all);
    Program("Zenk/bin/open", fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec);
    Program("Zenk/helplink/helplink", fs::perms::owner_all);
    Program("outside/evil", fs::perms::owner_all);
    fs::create_symlink(root.Host("outside/evil"), root.Host("Zenk/bin/link"));
    bin = fs::canonical(root.Host("Zenk/bin")).string();
  }

  // perm_options::replace sets exactly the given bits, so each file's mode does not depend on the
  // umask WriteHostFile's creation ran under.
  void Program(const char *relative, fs::perms perms) {
    WriteHostFile(root.Host(relative), "#!/bin/sh\n");
    fs::permissions(root.Host(relative), perms, fs::perm_options::replace);
  }

  std::string Canon(const char *relative) { return fs::canonical(root.Host(relative)).string(); }

  TempFolder root{"zkprograms"};
  std::string bin;
};

TEST_F(ProgramPaths, CompanionsBesideTheProgram) {
  struct Case {
    const char *name;
    const char *found;  // relative to the root; null: missing
  };
  const Case cases[] = {{"profcal.exe", "Zenk/bin/profcal"},
                        {".\\PROFCAL.EXE", "Zenk/bin/profcal"},
                        {"..\\helplink\\helplink.exe", "Zenk/helplink/helplink"},
                        {"missing.exe", nullptr},
                        {".\\notexec.exe", nullptr},
                        {"dir", nullptr},
                        {"", nullptr}};
  for (const Case &c : cases) {
    const links::ProgramPath program = links::CompanionProgram(bin, c.name);
    if (c.found == nullptr) {
      EXPECT_EQ(program.check, links::ProgramCheck::missing) << c.name;
      EXPECT_TRUE(program.path.empty()) << c.name;
    } else {
      ASSERT_EQ(program.check, links::ProgramCheck::ok) << c.name;
      EXPECT_EQ(program.path, Canon(c.found)) << c.name;
      EXPECT_EQ(program.folder, fs::path(Canon(c.found)).parent_path().string()) << c.name;
    }
  }
}

// InstalledProgram reports outside for any name whose canonical path leaves bin. That includes the
// ..\helplink companion that CompanionProgram accepts, an absolute path outside, and link, whose
// target is followed. A group- or others-writable program is unsafe, while owner_all with group
// read and exec is ok.
TEST_F(ProgramPaths, ConfiguredProgramsOnlyInsideTheProgramFolder) {
  struct Case {
    std::string name;
    links::ProgramCheck check;
  };
  const std::string outsideAbsolute = Canon("outside/evil");
  const Case cases[] = {{"trader.exe", links::ProgramCheck::ok},
                        {".\\trader", links::ProgramCheck::ok},
                        {bin + "/trader", links::ProgramCheck::ok},
                        {"..\\..\\outside\\evil", links::ProgramCheck::outside},
                        {outsideAbsolute, links::ProgramCheck::outside},
                        {"link", links::ProgramCheck::outside},
                        {"..\\helplink\\helplink.exe", links::ProgramCheck::outside},
                        {"shared.exe", links::ProgramCheck::unsafe},
                        {"open", links::ProgramCheck::unsafe},
                        {"notexec", links::ProgramCheck::missing},
                        {"missing.exe", links::ProgramCheck::missing},
                        {"dir", links::ProgramCheck::missing},
                        {std::string(300, 'a'), links::ProgramCheck::tooLong}};
  for (const Case &c : cases) {
    const links::ProgramPath program = links::InstalledProgram(bin, c.name);
    EXPECT_EQ(program.check, c.check) << c.name;
    if (c.check == links::ProgramCheck::ok) {
      EXPECT_EQ(program.path, bin + "/trader") << c.name;
      EXPECT_EQ(program.folder, bin) << c.name;
    }
  }
}

}  // namespace
