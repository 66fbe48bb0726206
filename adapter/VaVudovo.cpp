// The library the terminal loads before the trading adapter. The simulated
// broker needs nothing from it: it is empty.
namespace {
[[maybe_unused]] const int kEmpty = 0;
}  // namespace
