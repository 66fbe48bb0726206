// The task queue of fired stops: the order-script engine of the main window.
#pragma once

#include "orders/stops/StopLossMonitor.h"
#include "orders/tasks/OrderScript.h"

class EngineStopTasks : public StopTaskQueue {
 public:
  explicit EngineStopTasks(OrderScriptEngine &engine) : engine_(engine) {}
  bool IsEmpty() override { return engine_.Tasks().GetCount() == 0; }
  int Add(const OrderScript &task) override { return engine_.Add(task); }
  void StartOrderScripts() override { engine_.StartOrderScripts(); }
  void RunOrderScript() override { engine_.RunOrderScript(); }

 private:
  OrderScriptEngine &engine_;
};
