// The condition-order dialog as its openers drive it: the order panel's
// 条件单 buttons preset a new order, the condition-order page's 修改 loads
// an order to edit. The dialog writes the order into the active list on OK;
// saving the list and refilling the page are the opener's.
#pragma once

#include <string>

struct CContractInfo;
struct ConditionOrder;

class ConditionOrderDialog {
 public:
  virtual ~ConditionOrderDialog() = default;
  // The order panel's hedge flag, which the order takes on OK.
  virtual void SetHedgeFlag(char hedge) = 0;
  // A new order: the contract (null: none), direction (-1 none, 0 buy,
  // 1 sell), offset index (-1 none, 0 订立, 1 转今, 2 转让), the price text
  // and the volume of the order panel.
  virtual void PresetFromOrderPanel(const CContractInfo *contract, int direction, int offset,
                                    const std::string &price, int volume) = 0;
  // Editing `order` of the active list; it is overwritten only on OK.
  virtual void LoadFromOrder(const CContractInfo *contract, ConditionOrder &order) = 0;
  // Modal; true on OK (the order was stored).
  virtual bool Execute() = 0;
};
