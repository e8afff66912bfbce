/*
 * Starts the host on a temporary folder and checks that init_db answers null.
 */
#include <gtest/gtest.h>

#include "support.hpp"

using namespace sorvane::test;

TEST(Devhost, InitDbAnswersNull) {
  TempDir home;
  Devhost host(home.path());
  Reply r = host.call("init_db");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.value.is_null());
}
