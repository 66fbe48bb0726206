// The answer of the max-order-volume query (kind 15) on the order panel's
// volume line, what follows it (the sell side after the open-buy answer,
// else the trading account), and the funds that the trading account's
// answer (kind 10) writes on the panel.
#pragma once

#include <string>

#include "trading/records/TradeRecords.h"

struct MaxVolumeAnswerInput {
  int layout = 0;              // order-panel layout
  std::string simpleContract;  // ComboBox1001
  std::string normalContract;  // ComboBox1
  std::string offsetWord;      // the simple layout's selected offset item
  char hedge = '1';            // the current hedge flag
  std::string label;           // the volume line's text now (Label1005 or Label9)
};

enum class VolumeFollowUp {
  kSellSide,        // ask again for selling, never throttled
  kTradingAccount,  // GetTradeDate and QueryTradingAccount(date, 1)
};

struct MaxVolumeAnswer {
  bool write = false;  // the line takes text (simple layout: in blue)
  std::string text;    // the line's whole new text
  VolumeFollowUp next = VolumeFollowUp::kTradingAccount;
};

// What the answer writes and what follows it. The record's code is read
// within its field. The simple layout (and the arbitrage layout, which
// uses its controls) writes when code, hedge flag and offset agree with its
// combos; the normal layout for open answers of its contract and hedge
// flag; the keyboard page writes nothing.
MaxVolumeAnswer AnswerMaxOrderVolume(const CZenkMaxOrderVolumeField &record, const MaxVolumeAnswerInput &in);

// The simple layout's volume line after the trading account's answer: a
// line that starts with "可买开:" keeps its volumes (anything from " 资金: "
// on is dropped) and gets the funds appended; any other line is replaced.
// showSafetyRate (Trading.ini Option/ShowSafetyRate) shows the safety-rate
// text in place of the available funds.
std::string SimpleFundsLine(const std::string &label, double available, const std::string &safetyRate,
                            bool showSafetyRate);
// The available funds in the normal layout's funds field and the keyboard
// page's funds label.
std::string FundsFieldText(double available);
