// quoted and NIB on plain C++ values and on values of any kind.
#include "Vestiquarion_macOS/text/sql.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using std::chrono::system_clock;
using Vestiquarion_macOS::NIB;
using Vestiquarion_macOS::quoted;
using vq::platform::box;
using vq::platform::id;

// What SQLite makes of `SELECT literal`: its storage class and its value, or nothing when SQLite
// refuses the statement or does not read it to the end.
struct SqlValue {
  // The text is filled only for text and blobs and stays empty otherwise, while integer and real
  // are filled for every row, whatever its storage class. Look at the type first to know which of
  // them means something.
  int type = SQLITE_NULL;
  std::string text;
  long long integer = 0;
  double real = 0;
};

// Each call opens a private in-memory database, so no state passes from one literal to the next.
std::optional<SqlValue> selectLiteral(const std::string& literal) {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return std::nullopt;
  const std::string sql = "SELECT " + literal;
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  std::optional<SqlValue> value;
  // SQLite compiles only the first statement and leaves tail at the first byte it did not read. A
  // literal such as `1; 2` would therefore prepare without error, and only the comparison with the
  // end of the text turns it away.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, &tail) == SQLITE_OK &&
      tail == sql.data() + sql.size() && sqlite3_step(statement) == SQLITE_ROW) {
    value.emplace();
    // The type is read before any column value, because SQLite leaves it undefined once a read has
    // converted the value.
    value->type = sqlite3_column_type(statement, 0);
    if (value->type == SQLITE_TEXT || value->type == SQLITE_BLOB) {
      // The pointer is fetched before the byte count, so the count belongs to the form just
      // fetched. The explicit length keeps zero bytes inside a blob.
      const auto* bytes = value->type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(statement, 0))
                                                     : sqlite3_column_blob(statement, 0);
      value->text.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    }
    // SQLite converts on request, so an integer also yields a double here, and a text that does
    // not start with a number yields 0.
    value->integer = sqlite3_column_int64(statement, 0);
    value->real = sqlite3_column_double(statement, 0);
  }
  // Finalizing comes first because SQLite will not close a connection that still has a statement.
  // After a failed prepare the statement is null, and finalizing null does nothing.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

// The edges of each type: an unsigned maximum must not wrap to -1, an unsigned char is a number
// and not a character, and a float shows the digits of the double it widens to. NaN and infinity
// become NULL, and booleans become 1 and 0.
TEST(QuotedNumber, PlainNumbersAsTheirBoxedForms) {
  const struct {
    std::string literal;
    std::string expected;
  } cases[] = {
      {quoted(0), "0"},
      {quoted(-42), "-42"},
      {quoted(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {quoted(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {quoted(static_cast<unsigned char>(200)), "200"},
      {quoted(1.5), "1.5"},
      {quoted(0.1f), "0.10000000149011612"},
      {quoted(-0.0), "-0"},
      {quoted(1e21), "1e+21"},
      {quoted(std::numeric_limits<double>::quiet_NaN()), "NULL"},
      {quoted(-std::numeric_limits<double>::infinity()), "NULL"},
      {quoted(true), "1"},
      {quoted(false), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.literal, c.expected);
}

TEST(QuotedNumber, AgreesWithTheBoxedNumberOnRandomValues) {
  std::mt19937_64 random(20261223);
  for (int i = 0; i < 5000; ++i) {
    const auto bits = random();
    // Shifting by 0 to 63 bits varies the magnitude while keeping the sign. A shift of 60 leaves a
    // value from -8 to 7, whereas unshifted values would nearly all have 18 or 19 digits.
    const auto integer = static_cast<std::int64_t>(bits) >> (bits % 64);
    double floating = 0;
    static_assert(sizeof floating == sizeof bits);
    // Copying raw bits spreads the values over the whole range of exponents, and can also give
    // subnormals, infinities and NaN.
    std::memcpy(&floating, &bits, sizeof floating);
    EXPECT_EQ(quoted(integer), quoted(box(integer))) << integer;
    EXPECT_EQ(quoted(static_cast<std::uint64_t>(bits)), quoted(box(static_cast<std::uint64_t>(bits)))) << bits;
    // The literals are compared, not the numbers, so a NaN can match itself.
    EXPECT_EQ(quoted(floating), quoted(box(floating))) << floating;
  }
}

TEST(QuotedNumber, ReadBackBySqlite) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 500; ++i) {
    const auto integer = static_cast<std::int64_t>(random());
    const auto value = selectLiteral(quoted(integer));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, SQLITE_INTEGER);
    EXPECT_EQ(value->integer, integer);
    // The shift leaves 53 bits, which a double holds exactly, and the scaling by 2^-100 to 2^99
    // only moves the exponent, so no rounding enters before the literal is made.
    const double floating = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 100);
    const auto real = selectLiteral(quoted(floating));
    ASSERT_TRUE(real);
    // Equality is exact, so the literal needs enough digits to name this one double. The storage
    // class is not checked here, since a double with a whole value can print without a fraction.
    EXPECT_EQ(real->real, floating) << quoted(floating);
  }
  EXPECT_EQ(selectLiteral(quoted(std::numeric_limits<double>::infinity()))->type, SQLITE_NULL);
}

// Finer units are cut toward zero, not rounded or floored: 999999999 ns gives 999, -1500 µs gives
// -1 and not -2, and -400000 ns gives 0 without a sign.
TEST(QuotedTimePoint, MillisecondsExactly) {
  using std::chrono::microseconds;
  using std::chrono::milliseconds;
  using std::chrono::nanoseconds;
  using std::chrono::seconds;
  // The system clock counts nanoseconds in libstdc++ and microseconds in libc++.
  using NanosecondTimePoint = std::chrono::time_point<system_clock, nanoseconds>;
  const struct {
    std::string literal;
    std::string expected;
  } cases[] = {
      {quoted(system_clock::time_point()), "0"},
      {quoted(system_clock::time_point(milliseconds(978307200000))), "978307200000"},
      {quoted(NanosecondTimePoint(nanoseconds(999999999))), "999"},
      {quoted(system_clock::time_point(microseconds(-1500))), "-1"},
      {quoted(NanosecondTimePoint(nanoseconds(-400000))), "0"},
      {quoted(system_clock::time_point(milliseconds(1494340215123))), "1494340215123"},
      {quoted(std::chrono::time_point<system_clock, seconds>(seconds(86400))), "86400000"},
      {quoted(NanosecondTimePoint::max()), "9223372036854"},
      {quoted(NanosecondTimePoint::min()), "-9223372036854"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.literal, c.expected);
  // Where a double's milliseconds lose the last one, the time point keeps it.
  std::mt19937_64 random(11);
  for (int i = 0; i < 2000; ++i) {
    // The bound also keeps the count valid for a clock of nanoseconds: 4e12 ms is 4e18 ns, below
    // the 64-bit limit of about 9.22e18.
    const auto count = static_cast<std::int64_t>(random() % 4'000'000'000'000);
    EXPECT_EQ(quoted(system_clock::time_point(milliseconds(count))), std::to_string(count));
  }
}

TEST(QuotedAnyValue, EachKindAsItsLiteralThroughSqlite) {
  const unsigned char bytes[] = {0x00, 0xFF, 0x10};
  // Each row gives the exact literal, then the storage class and text that SQLite reads from it.
  // Dates become integer milliseconds, so 1.5 s gives 1500. Empty data becomes NULL, not an empty
  // blob. Arrays and sets become the quoted text of their description, with its apostrophes
  // doubled.
  const struct {
    const char* what;
    id value;
    std::string literal;
    int type;
    std::string text;
  } cases[] = {
      {"text", box("it's"), "'it''s'", SQLITE_TEXT, "it's"},
      {"empty text", box(""), "''", SQLITE_TEXT, ""},
      {"integer", box(-7), "-7", SQLITE_INTEGER, ""},
      {"floating", box(2.5), "2.5", SQLITE_FLOAT, ""},
      {"boolean", box(true), "1", SQLITE_INTEGER, ""},
      {"non-finite", box(std::numeric_limits<double>::infinity()), "NULL", SQLITE_NULL, ""},
      {"date", vq::platform::NSDate::dateWithTimeIntervalSince1970(1.5), "1500", SQLITE_INTEGER, ""},
      {"data", vq::platform::NSData::dataWithBytes(bytes, 3), "x'00ff10'", SQLITE_BLOB, std::string("\x00\xFF\x10", 3)},
      {"empty data", vq::platform::NSData::data(), "NULL", SQLITE_NULL, ""},
      {"nil", id(), "NULL", SQLITE_NULL, ""},
      {"NSNull", vq::platform::NSNull::null(), "NULL", SQLITE_NULL, ""},
      {"array", box(std::vector<std::string>{"it's"}), quoted(box(std::vector<std::string>{"it's"})->description()),
       SQLITE_TEXT, box(std::vector<std::string>{"it's"})->description()},
      {"set", box(std::set<int>{1}), quoted(box(std::set<int>{1})->description()), SQLITE_TEXT,
       box(std::set<int>{1})->description()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string literal = quoted(c.value);
    EXPECT_EQ(literal, c.literal);
    const auto value = selectLiteral(literal);
    // The checks below dereference the value, so a refused literal has to end the test here.
    ASSERT_TRUE(value) << "SQLite refused " << literal;
    EXPECT_EQ(value->type, c.type);
    if (c.type == SQLITE_TEXT || c.type == SQLITE_BLOB) {
      EXPECT_EQ(value->text, c.text);
    }
  }
  // A value taken from a dictionary, typed only as id, still picks its own literal.
  const auto row = vq::platform::NSDictionary::dictionaryWithEntries({{box("n"), box(3)}, {box("s"), box("x")}});
  EXPECT_EQ(quoted(row->objectForKey(box("n"))) + "," + quoted(row->objectForKey(box("s"))), "3,'x'");
}

// Unlike quoted, NIB gives bare text: false stays a word, a char stays a character, and null or an
// empty optional gives an empty string, not NULL. An empty optional string and one holding "" thus
// read the same. A malformed byte comes out as U+FFFD.
TEST(NIB, PlainValues) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {NIB(0), "0"},
      {NIB(42), "42"},
      {NIB(-1.5), "-1.5"},
      {NIB(false), "false"},
      {NIB('x'), "x"},
      {NIB("abc"), "abc"},
      {NIB(std::string("a\xFF")), "a\xEF\xBF\xBD"},
      {NIB(std::string_view("view")), "view"},
      {NIB(std::optional<int>(0)), "0"},
      {NIB(std::optional<int>()), ""},
      {NIB(std::optional<std::string>("")), ""},
      {NIB(std::nullopt), ""},
      {NIB(nullptr), ""},
      {NIB(static_cast<const char*>(nullptr)), ""},
      {NIB(id()), ""},
      {NIB(box(42)), "42"},
      // Containers and time points are boxed, and read as the platform objects they become.
      {NIB(std::vector<int>{1, 2}), box(std::vector<int>{1, 2})->description()},
      {NIB(std::map<std::string, int>{{"a", 1}}), box(std::map<std::string, int>{{"a", 1}})->description()},
      {NIB(std::optional<std::vector<int>>(std::vector<int>{3})), box(std::vector<int>{3})->description()},
      {NIB(system_clock::time_point(std::chrono::seconds(978307200))), "2001-01-01 00:00:00 +0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
