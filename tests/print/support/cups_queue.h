// Tests that print through the CUPS queue "PDF" begin with REQUIRE_CUPS_QUEUE(): without the
// queue they are skipped on a developer's machine, and fail where HAKOBU_REQUIRE_CUPS=1 (CI)
// says the queue must be there.
#pragma once
#include <gtest/gtest.h>

#include <QPrinterInfo>
#include <cstdlib>
#include <string>

namespace txp_test {

inline bool CupsQueueAvailable() { return !QPrinterInfo::printerInfo("PDF").isNull(); }

inline bool CupsQueueRequired() {
  const char* value = std::getenv("HAKOBU_REQUIRE_CUPS");
  return value && std::string(value) == "1";
}

}  // namespace txp_test

#define REQUIRE_CUPS_QUEUE()                                                                  \
  do {                                                                                        \
    if (!txp_test::CupsQueueAvailable()) {                                                    \
      if (txp_test::CupsQueueRequired())                                                      \
        FAIL() << "no CUPS queue named PDF, and HAKOBU_REQUIRE_CUPS=1 requires it";           \
      GTEST_SKIP() << "no CUPS queue named PDF (scripts/start-cups starts one)";              \
    }                                                                                         \
  } while (0)
