// What the order submission and the trade login need of the orders kept
// until login or opening (kept in the orders list with status 'p' and in
// the investor's Pending.dat; the order-management side implements it).
#pragma once

class KeptOrderLink {
 public:
  virtual ~KeptOrderLink() = default;

  // Keeps an order the adapter refused because the exchange was not open.
  // origin is the word of the trade-log record ("手动" for the order panel).
  // True when the order is kept and saved; false after the failure was
  // shown (nothing is kept then).
  virtual bool KeepRefusedOrder(const char *exchange, const char *code, char direction, char offset, char hedge,
                                double price, int volume, const char *origin) = 0;
  // The kept orders of the file replace those of the orders list.
  virtual void LoadPendingOrders() = 0;
  // True when the orders list holds a kept order.
  virtual bool HasPendingOrders() const = 0;
  // Sends the kept orders of one exchange, or of all when exchange is null.
  virtual void SendPendingOrders(const char *exchange) = 0;
};
