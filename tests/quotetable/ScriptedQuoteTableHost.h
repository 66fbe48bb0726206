// A whole stand-in for the main window as the quote tables' host: the
// choosers are scripted (unscripted: none), the other calls counted;
// installed for the object's lifetime, the previous host restored after.
#pragma once

#include <functional>
#include <memory>

#include "quotetable/Reptform/Reptform.h"

class ScriptedQuoteTableHost : public QuoteTableHost {
 public:
  ScriptedQuoteTableHost() : previous_(TReport::MainHost) { TReport::MainHost = this; }
  ~ScriptedQuoteTableHost() override { TReport::MainHost = previous_; }
  ScriptedQuoteTableHost(const ScriptedQuoteTableHost &) = delete;
  ScriptedQuoteTableHost &operator=(const ScriptedQuoteTableHost &) = delete;

  std::unique_ptr<BlockChooser> OpenBlockChooser() override { return openBlockChooser ? openBlockChooser() : nullptr; }
  std::unique_ptr<BlockChooser> AddToBlockChooser() override {
    return addToBlockChooser ? addToBlockChooser() : nullptr;
  }
  void OpenBlockSettings() override { ++blockSettings; }
  int ShowQuoteOptionDialog(STKPTR, uint16_t) override { return ++optionDialogs, 0; }

  BlockChooserFactory openBlockChooser;
  BlockChooserFactory addToBlockChooser;
  int blockSettings = 0;
  int optionDialogs = 0;

 private:
  QuoteTableHost *previous_;
};
