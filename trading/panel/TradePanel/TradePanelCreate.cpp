// The trading panel's components, made in code page by page into the main
// window's trading area.
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::CreateComponents() {
  CreateFunctionTree();
  CreateCommandStrip();
  CreateLoginPage();
  CreateMessagePage();
  CreateCheckPage();
  CreateSimpleLayout();
  CreateNormalLayout();
  CreateKeyboardPage();
  CreateQuickDealStrip();
  CreateListArea();
  CreateQueriesPage();
  CreateBankAndHelpPages();
}

void TradePanel::CreateFunctionTree() {}
void TradePanel::CreateCommandStrip() {}
void TradePanel::CreateLoginPage() {}
void TradePanel::CreateMessagePage() {}
void TradePanel::CreateCheckPage() {}
void TradePanel::CreateSimpleLayout() {}
void TradePanel::CreateNormalLayout() {}
void TradePanel::CreateKeyboardPage() {}
void TradePanel::CreateQuickDealStrip() {}
void TradePanel::CreateListArea() {}
void TradePanel::CreateQueriesPage() {}
void TradePanel::CreateBankAndHelpPages() {}
