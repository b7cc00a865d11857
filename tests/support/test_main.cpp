/*
 * Runs the linked Google Tests with the engine's console log quieted.
 */
#include <gtest/gtest.h>

#include "engine/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  zw::log::SetConsoleQuiet(true);
  return RUN_ALL_TESTS();
}
