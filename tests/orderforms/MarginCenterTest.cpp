// The margin-monitoring centre's login: the adapter's record, the post's
// fields URL-encoded, the version text, the https-only address, the
// self-submitting page in its private folder (and gone when the form
// closes); the dispatcher's kind 35 handing the record back before the form
// shows, its failures on the queries page, and the panel's button.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/XPTabControl.h"
#include "controls/Xpbutton.h"
#include "orders/forms/Cfmmcform/CfmmcPost.h"
#include "orders/forms/Cfmmcform/Cfmmcform.h"
#include "platform/kernel/PathMap.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/TempFolder.h"
#include "tests/trading/FakeAdapter.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/records/StatusColors.h"

namespace {

// The adapter's 52-byte record as its thirteen values.
struct LoginRecord {
  // 11 + 13 bytes put key at offset 24, already 4-aligned, and the 24 password bytes end at 52, so
  // there is no padding; the static_assert ties this to the thirteen 4-byte values.
  char broker[11];
  char user[13];
  int32_t key;
  char password[24];
};
static_assert(sizeof(LoginRecord) == 52);

void Values(const LoginRecord &record, int32_t (&values)[kCfmmcValueCount]) {
  // Copies all 52 bytes, sizeof values being 13 × 4, so the values carry the record exactly as
  // laid out.
  std::memcpy(values, &record, sizeof values);
}

LoginRecord Record(const char *broker, const char *user, int32_t key, const char *password) {
  // Value-initialised, so fields shorter than their size end in zeros; a string as long as its
  // field is copied with no terminator.
  LoginRecord r{};
  std::memcpy(r.broker, broker, strnlen(broker, sizeof r.broker));
  std::memcpy(r.user, user, strnlen(user, sizeof r.user));
  r.key = key;
  std::memcpy(r.password, password, strnlen(password, sizeof r.password));
  return r;
}

TEST(MarginCenterPostTest, RecordFieldsEndAtTheirZeroOrTheirSize) {
  int32_t values[kCfmmcValueCount];
  Values(Record("0123456789A", "user", -7, "pw"), values);  // the broker id fills its 11 bytes
  const CfmmcLogin login = CfmmcLoginFromValues(values);
  // brokerID is exactly those 11 characters, so reading stops at the field's end rather than
  // running into userID's bytes.
  EXPECT_EQ(login.brokerID, "0123456789A");
  EXPECT_EQ(login.userID, "user");
  EXPECT_EQ(login.keyID, -7);
  EXPECT_EQ(login.password, "pw");
}

TEST(MarginCenterPostTest, EveryValueIsUrlEncoded) {
  struct Case {
    std::string value, encoded;
  };
  // Letters, digits and -._~ pass unchanged; every other byte, '%' and '+' included, becomes %XX
  // in upper-case hex, and a space becomes %20 rather than '+'.
  const Case cases[] = {
      {"a&passwd=x", "a%26passwd%3Dx"},
      {"50%+1", "50%25%2B1"},
      {"a b", "a%20b"},
      {"\xC4\xFA\xBA\xC3", "%C4%FA%BA%C3"},  // GBK bytes
      {"Az09-._~", "Az09-._~"},
      {"\r\n", "%0D%0A"},
  };
  for (const Case &c : cases) EXPECT_EQ(UrlEncodeValue(c.value), c.encoded) << c.value;

  int32_t values[kCfmmcValueCount];
  Values(Record("0001", "u&1", 42, "p=%+\xC4\xFA"), values);
  // Fields come in a fixed order, the four from the record and then three product fields, with
  // only the values encoded; 50000022 becomes V5.0.22.
  EXPECT_EQ(CfmmcPostBody(CfmmcFields(CfmmcLoginFromValues(values), 50000022)),
            "companyID=0001&userid=u%261&keyid=42&passwd=p%3D%25%2B%C4%FA&pcompinfo=ZK&productinfo=QLXT"
            "&productversion=V5.0.22");
}

TEST(MarginCenterPostTest, VersionAsMajorMinorBuild) {
  // The cases fit major = n / 10000000, minor = n / 10000 % 1000, build = n % 10000: 60120345
  // gives 6, 12 and 345.
  const std::pair<int32_t, const char *> cases[] = {
      {50000022, "V5.0.22"}, {60120345, "V6.12.345"}, {0, "V0.0.0"}, {119990001, "V11.999.1"}};
  for (const auto &[number, text] : cases) EXPECT_EQ(CfmmcProductVersion(number), text);
}

TEST(MarginCenterPostTest, OnlyHttpsAddressesAreAccepted) {
  // The scheme is matched without case, an address needs a host after it and may hold no space,
  // quote or angle bracket, and every other scheme is refused.
  const std::pair<const char *, bool> cases[] = {
      {"https://centre.example.com/loginByKey.do", true},
      {"HTTPS://centre.example.com/loginByKey.do", true},
      {"http://centre.example.com/loginByKey.do", false},
      {"", false},
      {"https://", false},
      {"https://centre.example.com/a b", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://centre.example.com/\"><script>", false},
  };
  for (const auto &[address, accepted] : cases) EXPECT_EQ(IsAcceptedCfmmcAddress(address), accepted) << address;
}

class MarginCenterFormTest : public ::testing::Test {
 protected:
  // folder_ is declared before here_, so it is built first and its host path exists when here_
  // makes it the current folder.
  MarginCenterFormTest() : here_(folder_.Host()) {
    // The password holds &, " and < so the page's HTML escaping gets checked.
    Values(Record("0001", "8501", 42, "one&\"time<"), values_);
  }

  // Each form reads the given address, records the pages it opens and the boxes it shows, and
  // opening always reports success.
  std::unique_ptr<TQueryCFMMCForm> MakeForm(const std::string &address) {
    auto form = std::make_unique<TQueryCFMMCForm>(nullptr, values_, 50000022);
    form->ReadAddress = [address] { return address; };
    form->OpenPage = [this](const std::string &page) {
      opened.push_back(page);
      return true;
    };
    form->ShowBox = [this](const char *text) { boxes.push_back(text); };
    return form;
  }

  TempFolder folder_{"zk_cfmmc"};
  CurrentFolder here_;
  int32_t values_[kCfmmcValueCount];
  std::vector<std::string> opened;
  std::vector<std::string> boxes;
};

TEST_F(MarginCenterFormTest, RefusedAddressSendsNothing) {
  // An empty address and a plain http one are both refused with one box each, before anything is
  // written.
  for (const char *address : {"", "http://centre.example.com/loginByKey.do"}) {
    auto form = MakeForm(address);
    form->FormShow(form.get());
    EXPECT_EQ(boxes.size(), 1u) << address;
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(form->PagePath().empty());
    // Not even the private folder is created.
    EXPECT_FALSE(HostExists(folder_.Host("cfmmc")));
    EXPECT_EQ(std::string(form->CppWebBrowser1->LocationURL().c_str()), "");
    boxes.clear();
  }
}

TEST_F(MarginCenterFormTest, PageInAPrivateFolderPostsTheFieldsAndGoesWithTheForm) {
  auto form = MakeForm("https://centre.example.com/loginByKey.do");
  form->FormShow(form.get());
  ASSERT_TRUE(boxes.empty()) << boxes[0];
  ASSERT_EQ(opened.size(), 1u);
  const std::string path = form->PagePath();
  EXPECT_EQ(opened[0], path);
  EXPECT_EQ(std::string(form->CppWebBrowser1->LocationURL().c_str()), path);

  // The folder is created 0700 and the page 0600, so only the owner can read the password the page
  // carries.
  struct stat st {};
  ASSERT_EQ(stat(folder_.Host("cfmmc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string host = std::filesystem::absolute(MapPathToHost(path.c_str())).lexically_normal().string();
  ASSERT_EQ(stat(host.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // rfind at position 0 checks that the path starts with the folder and a separator, so the page
  // lies inside the private folder.
  EXPECT_EQ(host.rfind(folder_.Host("cfmmc").string() + "/", 0), 0u) << host;

  const std::string page = ReadHostFile(host);
  EXPECT_NE(page.find("<form method=\"post\""), std::string::npos);
  EXPECT_NE(page.find("action=\"https://centre.example.com/loginByKey.do\""), std::string::npos);
  // Attribute values are HTML-escaped, &, " and < becoming &amp;, &quot; and &lt;; the check below
  // makes sure the raw password appears nowhere.
  EXPECT_NE(page.find("<input type=\"hidden\" name=\"passwd\" value=\"one&amp;&quot;time&lt;\" />"),
            std::string::npos);
  EXPECT_NE(page.find("name=\"productversion\" value=\"V5.0.22\""), std::string::npos);
  EXPECT_NE(page.find("name=\"keyid\" value=\"42\""), std::string::npos);
  EXPECT_EQ(page.find("one&\"time<"), std::string::npos);

  TCloseAction action = caHide;
  // Closing deletes the page and forgets its path, whatever close action is passed.
  form->FormClose(form.get(), action);
  EXPECT_FALSE(HostExists(host));
  EXPECT_TRUE(form->PagePath().empty());
}

// Without FormClose, destroying the form alone removes the page.
TEST_F(MarginCenterFormTest, DestroyingTheFormDeletesThePage) {
  std::string host;
  {
    auto form = MakeForm("https://centre.example.com/loginByKey.do");
    form->FormShow(form.get());
    host = MapPathToHost(form->PagePath().c_str());
    ASSERT_TRUE(HostExists(host));
  }
  EXPECT_FALSE(HostExists(host));
}

// --- The dispatcher and the panel ---------------------------------------------------------

int queryCfmmcResult = 0;
int queryCfmmcCalls = 0;
// Stands in for the adapter's query: counts calls and returns whatever the test sets.
int QueryCfmmc() {
  ++queryCfmmcCalls;
  return queryCfmmcResult;
}

class MarginCenterDispatchTest : public tradepaneltest::TradePanelTest {
 protected:
  void SetUp() override {
    TradePanelTest::SetUp();
    MakePanel();
    session = std::make_unique<TradeSession>(host.HostWindow(), panel.get());
    // Installed after MakePanel, and the counters reset because they are globals shared by every
    // test.
    TraderDllApi.QueryCFMMC = QueryCfmmc;
    queryCfmmcCalls = 0;
    queryCfmmcResult = 0;
  }
  void TearDown() override {
    session.reset();
    TradePanelTest::TearDown();
  }

  LRESULT Post(int code, void *record) {
    // The reply code goes in the high 16 bits of the WPARAM and the kind in the low ones, so code
    // 3 gives (3 << 16) | kCfmmc; the record travels as the LPARAM pointer.
    return session->OnTradeReturn(static_cast<WPARAM>(static_cast<uint32_t>(code) << 16 | tradekind::kCfmmc),
                                  reinterpret_cast<LPARAM>(record));
  }
  std::string Status() const { return CaptionOf(panel->Label22); }

  tradingtest::FakeAdapter adapter;
  std::unique_ptr<TradeSession> session;
};

// Code 0 carries the login record; it has already been handed back to the adapter once when the
// opener runs, and is not handed back again afterwards.
TEST_F(MarginCenterDispatchTest, RecordHandedBackOnceBeforeTheFormShows) {
  LoginRecord record = Record("0001", "8501", 42, "once");
  std::vector<CfmmcLogin> shown;
  int freedWhenShown = -1;
  session->SetMarginCenterOpener([&](const int32_t (&values)[13]) {
    freedWhenShown = tradingtest::Fake().freed[&record];
    shown.push_back(CfmmcLoginFromValues(values));
  });
  Post(0, &record);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(freedWhenShown, 1);
  EXPECT_EQ(tradingtest::Fake().freed[&record], 1);
  EXPECT_EQ(shown[0].userID, "8501");
  EXPECT_EQ(shown[0].keyID, 42);
  EXPECT_EQ(shown[0].password, "once");

  // Without an opener the record only goes back.
  LoginRecord second = record;
  session->SetMarginCenterOpener(nullptr);
  // With no opener the record is still handed back exactly once.
  Post(0, &second);
  EXPECT_EQ(tradingtest::Fake().freed[&second], 1);
  EXPECT_EQ(shown.size(), 1u);
}

// Code 3 carries the failure text. It reaches Label22, in red, only in the kQueriesPage state with
// the settlement tab selected; a null text shows 系统内存不足。 instead, and any non-null text is handed
// back once whether shown or not.
TEST_F(MarginCenterDispatchTest, FailureShownOnlyOnTheSettlementTabOfTheQueriesPage) {
  struct Case {
    int state;
    int tab;
    const char *text;
    std::string status;
  };
  char maintenance[] = "监控中心维护中";
  panel->XPTabControl2->Tabs->Clear();
  // Two tabs, so TabIndex 1 is 结算单查询.
  for (const char *tab : {"资金查询", "结算单查询"}) panel->XPTabControl2->Tabs->Add(tab);
  const Case cases[] = {
      {loginstate::kQueriesPage, 1, maintenance, "监控中心维护中"},
      {loginstate::kQueriesPage, 1, nullptr, "系统内存不足。"},
      {loginstate::kQueriesPage, 0, maintenance, ""},
      {loginstate::kTrading, 1, maintenance, ""},
  };
  for (const Case &c : cases) {
    // The caption and the freed counts are reset so each case sees only its own message.
    panel->Label22->Caption = "";
    session->SetLoginState(c.state);
    panel->XPTabControl2->TabIndex = c.tab;
    tradingtest::Fake().freed.clear();
    // const_cast only because Post takes a void pointer; the fake counts frees by that pointer.
    Post(3, const_cast<char *>(c.text));
    EXPECT_EQ(Status(), c.status) << c.state << "/" << c.tab;
    if (!c.status.empty()) {
      EXPECT_EQ(static_cast<uint32_t>(panel->Label22->Font->Color), kTextRed);
    }
    if (c.text != nullptr) {
      EXPECT_EQ(tradingtest::Fake().freed[const_cast<char *>(c.text)], 1);
    }
  }
}

TEST_F(MarginCenterDispatchTest, ButtonAsksTheAdapterAndShowsARefusal) {
  // A result of 0 leaves the status empty; any other result is shown in red with its number, 7
  // giving (7).
  panel->XPButtonCFMMCClick(nullptr);
  EXPECT_EQ(queryCfmmcCalls, 1);
  EXPECT_EQ(Status(), "");
  queryCfmmcResult = 7;
  // Click() runs the same handler through the button.
  panel->XPButtonCFMMC->Click();
  EXPECT_EQ(queryCfmmcCalls, 2);
  EXPECT_EQ(Status(), "查监控中心结算单失败 (7)");
  EXPECT_EQ(static_cast<uint32_t>(panel->Label22->Font->Color), kTextRed);
  // An adapter without the query: nothing happens.
  TraderDllApi.QueryCFMMC = nullptr;
  // Emptied first so that a still-empty caption shows nothing was written.
  panel->Label22->Caption = "";
  panel->XPButtonCFMMCClick(nullptr);
  EXPECT_EQ(queryCfmmcCalls, 2);
  EXPECT_EQ(Status(), "");
}

}  // namespace
