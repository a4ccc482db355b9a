#pragma once

// Switches the process to a German locale, whose decimal separator is a comma, for the length of a
// test; numbers written by the library must not notice.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <string>

class DecimalCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LOCPATH", VESTIQUARION_TEST_LOCALE_DIR, 1);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
      GTEST_SKIP() << "no de_DE.UTF-8 locale could be built (Debian package 'locales' missing)";
    }
    // The C++ global locale too, so that streams pick the comma up unless told otherwise.
    std::locale::global(std::locale("de_DE.UTF-8"));
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    ASSERT_STREQ(buffer, "1,5") << "the locale is active: C's own printf writes a decimal comma";
  }
  void TearDown() override {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }
};
