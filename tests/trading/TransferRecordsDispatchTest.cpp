// Arbitrary records of the bank kinds (24 balance, 25 transfer records, 38
// a changed bank) through the dispatcher over a fixture adapter, on both
// transfer platforms: text fields filled to their end without a
// terminator, failures with and without a text. Nothing is read beyond a
// record (the sanitizers watch), the bank list stays consistent, and each
// record goes back to the adapter exactly once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "platform/user/MessageBox.h"
#include "tests/support/ProgramTree.h"
#include "tests/trading/FakeAdapter.h"
#include "tests/trading/TradingTestSupport.h"

namespace {

class TransferRecordsDispatchTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    previous_ = SetMessageBoxSink([](HWND, const char *, const char *, UINT) { return IDOK; });
    SetUserFolder(kDefaultUserFolder);
    tree_.Write("Zenk/cfg/usersetting.ini", "[InOut]\r\nInOutPlatform=" + std::to_string(GetParam()) + "\r\n");
  }
  void TearDown() override {
    for (void *p : records_) std::free(p);
    SetMessageBoxSink(previous_);
    SetUserFolder(nullptr);
  }

  // A record of the size given, filled with random bytes; a text when size
  // is 0.
  void *Record(size_t size, std::mt19937 &random) {
    if (size == 0) {
      const std::string text = "adapter text " + std::to_string(random());
      size = text.size() + 1;
      void *p = std::calloc(1, size);
      std::memcpy(p, text.c_str(), size);
      records_.push_back(p);
      return p;
    }
    auto *p = static_cast<uint8_t *>(std::malloc(size));
    for (size_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(random());
    records_.push_back(p);
    return p;
  }

  ProgramTree tree_;
  std::vector<void *> records_;
  MessageBoxSink previous_;
};

TEST_P(TransferRecordsDispatchTest, ArbitraryRecordsAreReadWithinThemAndHandedBackOnce) {
  tradingtest::FakeAdapter adapter;
  tradingtest::MainWindow window;
  tradingtest::RecordingPanel panel;
  TradeSession session(window.hwnd, &panel);
  window.session = &session;
  std::mt19937 random(20261214u + static_cast<unsigned>(GetParam()));
  const int kinds[] = {tradekind::kBankBalance, tradekind::kTransferRecord, tradekind::kBankChanged};
  std::vector<void *> sent;
  for (int i = 0; i < 600; ++i) {
    const int kind = kinds[random() % 3];
    const bool ok = random() % 4 != 0;
    const bool end = kind == tradekind::kTransferRecord && random() % 5 == 0;
    LPARAM lParam = 0;
    if (!end && (ok || random() % 2 == 0)) {
      size_t size = 0;
      if (ok) {
        if (kind == tradekind::kBankBalance) size = sizeof(CZenkBankBalanceField);
        if (kind == tradekind::kBankChanged) size = sizeof(CZenkTransferBankField);
        if (kind == tradekind::kTransferRecord && GetParam() == 2) size = sizeof(CZenkTransferDetailField);
      }
      void *record = Record(size, random);
      // Bank codes from a few, so that banks are found, changed and removed.
      if (kind == tradekind::kBankChanged && ok) {
        auto *bank = static_cast<CZenkTransferBankField *>(record);
        bank->BankID[0] = static_cast<char>('1' + random() % 3);
        bank->BankID[1] = '\0';
        if (random() % 3 == 0) bank->Account[0] = '\0';
      }
      sent.push_back(record);
      lParam = reinterpret_cast<LPARAM>(record);
    }
    const WPARAM wParam = static_cast<WPARAM>((ok ? 0u : 1u + random() % 5) << 16 | static_cast<unsigned>(kind));
    session.OnTradeReturn(wParam, lParam);
    // At most one bank a code.
    for (int a = 0; a < session.Banks().GetCount(); ++a) {
      for (int b = a + 1; b < session.Banks().GetCount(); ++b) {
        EXPECT_NE(std::strncmp(session.Banks().GetData()[a].BankID, session.Banks().GetData()[b].BankID, 4), 0);
      }
    }
  }
  window.Pump();
  for (void *p : sent) EXPECT_EQ(tradingtest::Fake().freed[p], 1);
  EXPECT_EQ(tradingtest::Fake().freed.size(), sent.size());
  EXPECT_LE(session.Banks().GetCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Platforms, TransferRecordsDispatchTest, ::testing::Values(0, 2));

}  // namespace
