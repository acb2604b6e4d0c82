// Shared by the test programs: the plug-ins, loaded as the host loads them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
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

// A private copy of plug-in NAME's file, loaded afresh: its module-wide state
// (filter memories, caches) starts from zero, as in a newly started host.
// The copy is unloaded and deleted again with this object.
class FreshPlugin {
public:
    explicit FreshPlugin(std::string_view name);
    ~FreshPlugin();
    FreshPlugin(const FreshPlugin &) = delete;
    FreshPlugin &operator=(const FreshPlugin &) = delete;

    const Library &library() const { return *library_; }

private:
    std::filesystem::path path_;
    std::unique_ptr<Library> library_;
};

// Every plug-in of this build, as the catalogue lists them; the contract
// tests run over all of them.
std::vector<std::string> builtPlugins();

}  // namespace xfm::test

// Fault injection and block bookkeeping exist only in the platform stand-in.
#ifdef _WIN32
#  define XFM_REQUIRE_STAND_IN() GTEST_SKIP() << "needs the platform stand-in"
#else
#  include "platform/testing.h"
#  define XFM_REQUIRE_STAND_IN() (void)0
#endif
