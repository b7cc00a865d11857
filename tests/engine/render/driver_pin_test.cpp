// Sanitizer builds keep the GL driver loaded so that the leak checker can
// see the driver's own allocations; this must hold for clang's builds as
// well as GCC's.
#include <gtest/gtest.h>

#include "render/driver_pin.h"

TEST(DriverPin, EveryAddressSanitizerBuildPinsTheDriver) {
#if defined(ZW_TEST_ADDRESS_SANITIZER)
  EXPECT_TRUE(zw::GlDriverPinnedForLeakChecks());
#else
  EXPECT_FALSE(zw::GlDriverPinnedForLeakChecks());
#endif
}
