// The demo's start-up as a whole: memory running out while it builds the
// scene. Large requests are refused by this program's own operator new, so
// the failure comes where it would under a small address-space limit, after
// the window is open.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "demo_fixture.inc"

namespace {
std::size_t refuseFrom = SIZE_MAX;  // requests of this many bytes or more fail
}  // namespace

void* operator new(std::size_t n) {
  if (n >= refuseFrom) throw std::bad_alloc();
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
// g++ takes the free in a replaced delete for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

TEST(DemoStartUp, MemoryRunningOutEndsItWithOneLineAndStatusOne) {
  CapturePrint out;
  refuseFrom = 4 << 20;  // the terrain's cell table is 10 MB
  const int status = FlightDemoMain();
  refuseFrom = SIZE_MAX;
  EXPECT_EQ(status, 1);
  ASSERT_FALSE(out.lines.empty());
  EXPECT_EQ(out.lines.back(), "Unable to start: out of memory");
  EXPECT_EQ(std::count(out.lines.begin(), out.lines.end(), "Unable to start: out of memory"), 1);
  EXPECT_EQ(std::count(out.lines.begin(), out.lines.end(), "progmain"), 0);
  // It ran out after the folders were found, while the scene was built.
  EXPECT_EQ(out.lines.at(1).rfind("modeldir=", 0), 0u) << out.lines.at(1);
}

}  // namespace
