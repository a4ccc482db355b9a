/*
 * Checks quoted, which turns text, data, dates and numbers into SQL literals, and NIB, which turns
 * optional values into plain text. The SqliteLiterals fixture hands literals to a real SQLite
 * database, directly and through a table, and compares the type and contents that come back. The
 * Quoted tests compare the literal's spelling with written examples, SQLite's %Q or a byte-by-byte
 * reference, and one test pipes a script through the sqlite3 shell. Null values, empty data, and
 * numbers or dates that have no literal are expected as NULL.
 */
#include "Vestiquarion_macOS/text/sql.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "support/decimal_comma_locale.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::NIB;
using Vestiquarion_macOS::quoted;
using vq::platform::NSData;
using vq::platform::NSDate;
using vq::platform::NSNumber;
using vq::platform::Ref;

// What SQLite makes of one value: its storage class and its contents.
struct SqlValue {
  int type = SQLITE_NULL;
  std::string text;  // text and blob bytes
  long long integer = 0;
  double real = 0;
};

// A fresh in-memory database that evaluates literals, alone and stored in a table.
class SqliteLiterals : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    // The column has no declared type, so SQLite applies no conversion on storing and a value
    // keeps the type its literal had.
    ASSERT_EQ(sqlite3_exec(db_, "CREATE TABLE t(v)", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  // SQLite refuses to close a database with unfinalized statements, so run finalizes its statement
  // on each path out.
  void TearDown() override { sqlite3_close(db_); }

  // Runs one statement that must be wholly consumed (a literal never ends the statement early) and
  // gives the first column of its first row, or nothing when SQLite refuses it.
  std::optional<SqlValue> run(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, &tail) != SQLITE_OK) {
      sqlite3_finalize(statement);
      return std::nullopt;
    }
    // tail points just past what SQLite parsed. Had the literal closed early and a second
    // statement followed, it would stop short of the end. EXPECT is used because ASSERT cannot
    // return from a function that gives a value.
    EXPECT_EQ(tail, sql.data() + sql.size()) << "the literal ended the statement early: " << sql.substr(0, 80);
    SqlValue value;
    if (sqlite3_step(statement) == SQLITE_ROW) {
      // The type is read before the contents, because the column getters may convert the value and
      // make a later type answer meaningless.
      value.type = sqlite3_column_type(statement, 0);
      if (value.type == SQLITE_TEXT || value.type == SQLITE_BLOB) {
        const auto* bytes = value.type == SQLITE_TEXT
                                ? static_cast<const void*>(sqlite3_column_text(statement, 0))
                                : sqlite3_column_blob(statement, 0);
        // The byte count comes after the text or blob is fetched, so it matches that form, and the
        // explicit length keeps bytes after a NUL. The copy is needed because finalizing frees
        // SQLite's buffer.
        value.text.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
      }
      value.integer = sqlite3_column_int64(statement, 0);
      value.real = sqlite3_column_double(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
  }

  // The literal evaluated directly and after a round trip through a table.
  std::vector<SqlValue> evaluate(const std::string& literal) {
    // Holds the direct result first and the stored one second; some tests read element 0 alone.
    std::vector<SqlValue> results;
    auto direct = run("SELECT " + literal);
    EXPECT_TRUE(direct) << "SQLite refused SELECT " << literal.substr(0, 80);
    if (direct) results.push_back(*direct);
    EXPECT_EQ(sqlite3_exec(db_, "DELETE FROM t", nullptr, nullptr, nullptr), SQLITE_OK);
    auto insert = run("INSERT INTO t VALUES (" + literal + ")");
    EXPECT_TRUE(insert) << "SQLite refused INSERT of " << literal.substr(0, 80);
    auto stored = run("SELECT v FROM t");
    // After a refused INSERT the table is empty, and run gives an SqlValue of type SQLITE_NULL
    // here, not nothing.
    if (stored) results.push_back(*stored);
    return results;
  }

  sqlite3* db_ = nullptr;
};

// Gives texts that are hard to quote: apostrophes, backslashes, SQL fragments, multi-byte
// characters, 200 random mixtures and one long text. They are well formed and hold no NUL, so a
// literal must give them back unchanged.
std::vector<std::string> tricky_texts() {
  std::vector<std::string> texts = {
      "",
      "'",
      "''",
      "it's",
      "back\\slash \\' \\\\",
      "double \"quotes\"",
      "line\nbreaks\r\nand\ttabs",
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB",
      "'); DROP TABLE t; --",
      "' OR '1'='1",
      "x'00'",
      "NULL",
  };
  std::mt19937 random(20261222);
  const std::vector<std::string> alphabet = {"'", "\\", "\"", "\n", ";", "-", "a", "Z", " ", "\xC3\xA9", "\xF0\x9F\x98\x80", "%"};
  for (int n = 0; n < 200; ++n) {
    std::string text;
    const auto length = random() % 40;
    for (unsigned i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  std::string longText;
  for (int i = 0; i < 100000; ++i) longText += i % 100 == 0 ? "'" : alphabet[static_cast<std::size_t>(i) % alphabet.size()];
  texts.push_back(longText);
  return texts;
}

TEST_F(SqliteLiterals, TextRoundTripsExactly) {
  for (const std::string& text : tricky_texts()) {
    SCOPED_TRACE(text.substr(0, 60));
    const std::string literal = quoted(text);
    for (const SqlValue& value : evaluate(literal)) {
      EXPECT_EQ(value.type, SQLITE_TEXT);
      EXPECT_EQ(value.text, text);
    }
  }
}

// Both ways of doubling apostrophes (run copies for sparse text, a byte pass once the text turns out
// dense) agree with SQLite's own %Q on random texts made of stretches of different densities, short
// ones and ones long enough for the byte pass to take over, at any point.
TEST(Quoted, TextAgreesWithSqlitePercentQAtEveryApostropheDensity) {
  std::mt19937 random(20261223);
  const std::vector<std::string> others = {"a", " ", "\\", "\"", "\n", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  const int densities[] = {0, 1, 3, 10, 30, 50, 100};
  for (int n = 0; n < 7000; ++n) {
    std::string text;
    const int stretches = 1 + static_cast<int>(random() % 3);
    for (int stretch = 0; stretch < stretches; ++stretch) {
      // Half the time the random term is multiplied by 0 and n alone picks the density, so the
      // seven densities take turns; otherwise the pick is random.
      const int percent = densities[(static_cast<std::size_t>(n) + random() % 2 * random()) % std::size(densities)];
      // The target counts from the text so far. One text in ten gets stretches of up to 4999
      // bytes, the others up to 149.
      const std::size_t length = text.size() + random() % (n % 10 == 0 ? 5000 : 150);
      while (text.size() < length) {
        text += static_cast<int>(random() % 100) < percent ? std::string("'") : others[random() % others.size()];
      }
    }
    // %Q wraps the text in apostrophes and doubles those inside. It reads up to a zero byte, so
    // the pieces above hold none.
    char* expected = sqlite3_mprintf("%Q", text.c_str());
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(quoted(text), expected) << text.substr(0, 60);
    sqlite3_free(expected);
  }
}

// The one read that decides the form sees a NUL or an ill-formed byte wherever it stands: at every
// place of texts whose lengths straddle the sizes read a block at a time, among apostrophes or not.
// The reference is the rule written plainly: the cast for a NUL, otherwise %Q of the repaired text.
TEST(Quoted, TextWithOneOddByteAnywhereAgreesWithThePlainRule) {
  std::mt19937 random(20261225);
  const auto plainLiteral = [](const std::string& text) {
    // The bytes go into the cast unrepaired, which is enough here because a text holds either one
    // NUL or one ill-formed byte, not both.
    if (text.find('\0') != std::string::npos) {
      std::string literal = "CAST(x'";
      char pair[3];
      for (const char byte : text) {
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(byte));
        literal += pair;
      }
      return literal + "' AS TEXT)";
    }
    char* expected = sqlite3_mprintf("%Q", vq::platform::utf8::repaired(text).c_str());
    std::string literal = expected;
    sqlite3_free(expected);
    return literal;
  };
  for (const std::size_t length : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 127u, 128u, 129u, 159u, 160u, 161u, 300u}) {
    // 0xFF occurs nowhere in UTF-8; 0xC3 opens a two-byte sequence, but what follows here is ASCII
    // or the end of the text.
    for (const char odd : {'\0', '\xFF', '\xC3'}) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
          text += random() % 4 == 0 ? '\'' : static_cast<char>('a' + random() % 26);
        text[at] = odd;
        ASSERT_EQ(quoted(text), plainLiteral(text)) << "length " << length << ", odd byte at " << at;
      }
    }
  }
}

TEST(Quoted, TextForms) {
  // An apostrophe alone becomes four: two that delimit and the doubled one between them.
  // Backslashes and double quotes have no special meaning in an SQL string and stay single.
  const struct {
    std::string text;
    std::string literal;
  } cases[] = {
      {"", "''"},
      {"'", "''''"},
      {"''", "''''''"},
      {"it's", "'it''s'"},
      {"a\\b\"c\nd \xC3\xA9", "'a\\b\"c\nd \xC3\xA9'"},
      {"a\xFF" "b", "'a\xEF\xBF\xBD" "b'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(quoted(c.text), c.literal);
    EXPECT_EQ(quoted(std::string_view(c.text)), c.literal);
  }
  // A null pointer is the keyword NULL without apostrophes, unlike the empty text, which is ''.
  EXPECT_EQ(quoted(static_cast<const char*>(nullptr)), "NULL");
  // An unqualified call on a std::string must find this library's quoted, not std::quoted.
  using namespace Vestiquarion_macOS;
  std::string text = "x";
  EXPECT_EQ(quoted(text), "'x'");
}

// Texts holding a NUL come back byte for byte as TEXT, whatever follows the NUL.
TEST_F(SqliteLiterals, TextHoldingNulRoundTripsAsText) {
  // The explicit lengths are needed because a std::string made from a bare literal ends at the
  // first NUL.
  const std::string texts[] = {
      std::string("\0", 1),
      std::string("a\0b", 3),
      std::string("\0\0'", 3),
      std::string("a\0'; DROP TABLE t; --", 21),
      std::string("caf\xC3\xA9\0\r\n", 8),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    for (const SqlValue& value : evaluate(quoted(text))) {
      EXPECT_EQ(value.type, SQLITE_TEXT);
      EXPECT_EQ(value.text, text);
    }
  }
  // Inside the cast the text is hex, so the apostrophe is written once as 27 and not doubled.
  EXPECT_EQ(quoted(std::string("it's\0", 5)), "CAST(x'6974277300' AS TEXT)");
  EXPECT_EQ(evaluate(quoted(std::string("\xC0\0", 2)))[0].text, std::string("\xEF\xBF\xBD\0", 4)) << "repaired first";
}

// The sqlite3 shell reads a line only up to a NUL: a NUL between apostrophes would leave the literal
// open, to be closed inside the next row's literal, whose text would then run as SQL.
TEST(QuotedThroughTheShell, TextHoldingNulCannotChangeTheNextStatement) {
  const std::string folder = testing::TempDir();
  const std::string database = folder + "quoted_nul.db";
  const std::string script = folder + "quoted_nul.sql";
  // A database left by an interrupted run already has the table edge and would make CREATE TABLE
  // fail.
  std::remove(database.c_str());
  {
    // The inner block ends the stream's life, so the script is flushed to its file before the
    // shell reads it.
    std::ofstream out(script, std::ios::binary);
    out << "CREATE TABLE edge(v);\n"
        << "INSERT INTO edge VALUES(" << quoted(std::string("a\0b", 3)) << ");\n"
        << "INSERT INTO edge VALUES(" << quoted("\"); DROP TABLE edge; --") << ");\n"
        << "SELECT typeof(v) || ' ' || hex(v) FROM edge ORDER BY rowid;\n";
  }
  // Merging the error stream into the output brings SQLite's messages into the comparison below.
  const std::string command = "sqlite3 -batch '" + database + "' < '" + script + "' 2>&1";
  FILE* shell = popen(command.c_str(), "r");
  ASSERT_NE(shell, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, shell) != nullptr) output += buffer;
  ASSERT_EQ(pclose(shell), 0) << "the sqlite3 shell (Debian package sqlite3) ran the script: " << output;
  // Two rows prove that the table survived. 610062 is a, NUL and b, so the text was stored past
  // the NUL.
  EXPECT_EQ(output, "text 610062\ntext 22293B2044524F50205441424C4520656467653B202D2D\n");
  std::remove(database.c_str());
  std::remove(script.c_str());
}

TEST_F(SqliteLiterals, IllFormedTextIsStoredRepaired) {
  const SqlValue value = evaluate(quoted("bad \xC0 byte"))[0];
  EXPECT_EQ(value.text, "bad \xEF\xBF\xBD byte");
}

Ref<NSData> bytes(const std::vector<unsigned char>& content) {
  return NSData::dataWithBytes(content.data(), content.size());
}

TEST(Quoted, DataForms) {
  EXPECT_EQ(quoted(bytes({0x0A})), "x'0a'");
  EXPECT_EQ(quoted(bytes({0x00, 0xFF, 0x10})), "x'00ff10'");
  EXPECT_EQ(quoted(bytes(std::vector<unsigned char>(16, 0xAB))).size(), 35u);
  // Empty data is NULL and not x'', so it cannot be told from null data once stored.
  EXPECT_EQ(quoted(NSData::data()), "NULL");
  EXPECT_EQ(quoted(Ref<NSData>()), "NULL");
}

TEST(Quoted, DataAgreesWithThePrintfFormatterForEveryByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto expected = vq::platform::NSString::stringWithFormat("x'%02x'", byte);
    EXPECT_EQ(quoted(bytes({static_cast<unsigned char>(byte)})), expected->view());
  }
}

// Blocks of 16 bytes are written 32 digits at a time: random data of every length up to a few blocks
// against "%02x" byte by byte.
TEST(Quoted, DataAgreesWithThePrintfFormatterOnRandomData) {
  std::mt19937 random(47);
  for (std::size_t length = 1; length < 100; ++length) {
    std::vector<unsigned char> data(length);
    for (auto& byte : data) byte = static_cast<unsigned char>(random());
    std::string expected = "x'";
    char pair[3];
    for (const unsigned char byte : data) {
      std::snprintf(pair, sizeof pair, "%02x", byte);
      expected += pair;
    }
    EXPECT_EQ(quoted(NSData::dataWithBytes(data.data(), data.size())), expected + "'") << length << " bytes";
  }
}

TEST_F(SqliteLiterals, DataRoundTripsExactly) {
  std::vector<unsigned char> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
  std::mt19937 random(7);
  std::vector<unsigned char> large(1 << 16);
  for (auto& byte : large) byte = static_cast<unsigned char>(random());
  for (const auto& content : {std::vector<unsigned char>{0x0A}, all, large}) {
    for (const SqlValue& value : evaluate(quoted(bytes(content)))) {
      EXPECT_EQ(value.type, SQLITE_BLOB);
      EXPECT_EQ(value.text, std::string(content.begin(), content.end()));
    }
  }
  for (const SqlValue& value : evaluate(quoted(NSData::data()))) EXPECT_EQ(value.type, SQLITE_NULL);
}

TEST(Quoted, DateForms) {
  // Seconds become whole milliseconds, cut towards zero: 0.0015 gives 1 and -0.0015 gives -1. The
  // range differs by sign: 1.8e16 gives 1.8e19, past the signed 64-bit maximum but below 2^64, and
  // is still written, while 1.9e16 exceeds 2^64 and -1e16 lies below the signed minimum, so both
  // become NULL.
  const struct {
    double seconds;
    const char* literal;
  } cases[] = {
      {0, "0"},
      {0.0015, "1"},
      {-0.0004, "0"},
      {0.9999, "999"},
      {978307200, "978307200000"},
      {1.8e16, "18000000000000000000"},
      {-0.0015, "-1"},
      {-1e15, "-1000000000000000000"},
      {-1e16, "NULL"},
      {1.9e16, "NULL"},
      {std::nan(""), "NULL"},
      {INFINITY, "NULL"},
      {-INFINITY, "NULL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(quoted(NSDate::dateWithTimeIntervalSince1970(c.seconds)), c.literal);
  }
  EXPECT_EQ(quoted(Ref<NSDate>()), "NULL");
}

TEST_F(SqliteLiterals, DatesAndNumbersRoundTrip) {
  for (const SqlValue& value : evaluate(quoted(NSDate::dateWithTimeIntervalSince1970(978307200.5)))) {
    EXPECT_EQ(value.type, SQLITE_INTEGER);
    EXPECT_EQ(value.integer, 978307200500);
  }
  for (long long integer : {0LL, -1LL, 42LL, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()}) {
    for (const SqlValue& value : evaluate(quoted(NSNumber::numberWithLongLong(integer)))) {
      EXPECT_EQ(value.type, SQLITE_INTEGER);
      EXPECT_EQ(value.integer, integer);
    }
  }
  std::mt19937_64 random(11);
  std::vector<double> reals = {0.1, 2.5, -1e-300, 1e300, 1.0 / 3.0, 123456.789, -2.2250738585072014e-308};
  // Shifting by 11 leaves 53 bits, which a double holds exactly, and ldexp scales them by a power
  // of two from -100 to 99 without rounding.
  for (int i = 0; i < 300; ++i) reals.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 100));
  for (double real : reals) {
    SCOPED_TRACE(real);
    for (const SqlValue& value : evaluate(quoted(NSNumber::numberWithDouble(real)))) {
      // A real with no fraction may be written as an integer literal, so both types pass; the
      // value itself must match exactly.
      EXPECT_TRUE(value.type == SQLITE_FLOAT || value.type == SQLITE_INTEGER);
      EXPECT_EQ(value.real, real);
    }
  }
  for (const SqlValue& value : evaluate(quoted(NSNumber::numberWithBool(true)))) EXPECT_EQ(value.integer, 1);
  for (const SqlValue& value : evaluate(quoted(NSNumber::numberWithDouble(std::nan(""))))) {
    EXPECT_EQ(value.type, SQLITE_NULL) << "not a column named nan";
  }
}

TEST(Quoted, NumberForms) {
  EXPECT_EQ(quoted(NSNumber::numberWithInt(-7)), "-7");
  EXPECT_EQ(quoted(NSNumber::numberWithDouble(2.5)), "2.5");
  EXPECT_EQ(quoted(NSNumber::numberWithBool(false)), "0");
  EXPECT_EQ(quoted(NSNumber::numberWithDouble(INFINITY)), "NULL");
  EXPECT_EQ(quoted(Ref<NSNumber>()), "NULL");
}

TEST(NIB, OptionalValues) {
  // Where quoted writes NULL for a null value, NIB gives empty text, so an absent value and an
  // empty one look the same.
  EXPECT_EQ(NIB(vq::platform::id()), "");
  EXPECT_EQ(NIB(std::optional<std::string>()), "");
  EXPECT_EQ(NIB(std::optional<std::string>("abc")), "abc");
  EXPECT_EQ(NIB(std::optional<std::string>("")), "");
  EXPECT_EQ(NIB(vq::platform::box("abc")), "abc");
  EXPECT_EQ(NIB(vq::platform::box(-3)), "-3");
  EXPECT_EQ(NIB(std::optional<int>(12)), "12");
  EXPECT_EQ(NIB(vq::platform::NSNull::null()), "<null>");
}

using QuotedUnderDecimalComma = DecimalCommaLocale;

TEST_F(QuotedUnderDecimalComma, NumbersIgnoreTheCLocale) {
  // With a decimal comma, printf would write 2,5, which SQL reads as two values.
  EXPECT_EQ(quoted(NSNumber::numberWithDouble(2.5)), "2.5");
  EXPECT_EQ(quoted(NSDate::dateWithTimeIntervalSince1970(1234.5)), "1234500");
  EXPECT_EQ(NIB(vq::platform::box(0.25)), "0.25");
}

}  // namespace
