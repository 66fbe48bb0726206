// What the dispatcher of the adapter's results needs of the trading
// statistics dialog while it is open: settlement statement results go to it
// instead of the login or the queries page.
#pragma once

class StatementDialogLink {
 public:
  virtual ~StatementDialogLink() = default;

  // A statement result: the path of a statement file, or the adapter's text
  // saying that there is no statement for the date ("未发布", "未生成").
  // The text stays the dispatcher's: it is handed back after the call.
  virtual void AddSettlementStatement(const char *path) = 0;
  // Any other failed statement result: the adapter's text (null when there
  // is none), copied by the dialog before the call returns.
  virtual void StatementQueryFailed(const char *text) = 0;
};
