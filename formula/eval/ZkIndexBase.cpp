/*
 * Owns an indicator's compiled variables and drawings as singly linked lists, appended at the tail
 * and torn down together. Each addition makes the plan forget what it held, and a teardown deletes
 * the plan.
 */
#include "formula/eval/ZkIndexBase.h"

#include "formula/eval/ZkIndexDraw.h"
#include "formula/eval/ZkIndexPlan.h"
#include "formula/eval/ZkIndexVariable.h"

// Head is nulled first and each node's next cleared before its delete, so a destroyed drawing
// never sees the rest of the chain.
static void DeleteDrawChain(CZkIndexDraw *&head) {
  CZkIndexDraw *p = head;
  head = nullptr;
  while (p != nullptr) {
    CZkIndexDraw *n = p->next;
    p->next = nullptr;
    delete p;
    p = n;
  }
}

CZkIndexBase::~CZkIndexBase() {
  DestroyCompiled();
  delete plan_;
}

void CZkIndexBase::ForgetPlan() {
  if (plan_ != nullptr) {
    plan_->Forget();
  }
  planRefused_ = false;
}

void CZkIndexBase::DestroyCompiled() {
  current = nullptr;
  lastCalculation_.Forget();
  timeOut_.Forget();
  timedOut = false;
  delete plan_;
  plan_ = nullptr;
  planRefused_ = false;
  delete variables;  // the list after it goes with it
  variables = nullptr;
  DeleteDrawChain(drawings);
}

CZkIndexVariable *CZkIndexBase::GetVariable(int n) const {
  // The variable set by CalculateBars only around its own pass.
  if (n == -1) {
    return current;
  }
  if (n < 0) {
    return nullptr;
  }
  CZkIndexVariable *v = variables;
  while (v != nullptr && n > 0) {
    v = v->next;
    --n;
  }
  return v;
}

void CZkIndexBase::AddVariable(CZkIndexVariable *variable) {
  ForgetPlan();
  CZkIndexVariable **slot = &variables;
  while (*slot != nullptr) {
    slot = &(*slot)->next;
  }
  *slot = variable;
}

void CZkIndexBase::AddDrawing(CZkIndexDraw *drawing) {
  ForgetPlan();
  CZkIndexDraw **slot = &drawings;
  while (*slot != nullptr) {
    slot = &(*slot)->next;
  }
  *slot = drawing;
}
