// Shared by the test programs: the plug-ins, loaded as the host loads them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "driver/instance.h"
#include "driver/library.h"
#include "tests/signals.h"

namespace xfm::test {

// Each plug-in is loaded once per test program, as the host loads it once per
// process, so module-wide state carries over between tests as between runs.
const Library &plugin(std::string_view name);

// Every plug-in of this build; the contract tests run over all of them.
std::vector<std::string> builtPlugins();

}  // namespace xfm::test

// Fault injection and block bookkeeping exist only in the platform stand-in.
#ifdef _WIN32
#  define XFM_REQUIRE_STAND_IN() GTEST_SKIP() << "needs the platform stand-in"
#else
#  include "platform/testing.h"
#  define XFM_REQUIRE_STAND_IN() (void)0
#endif
