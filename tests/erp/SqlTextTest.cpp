/*
 * Tests the helpers that build SQL Server literals from user text and that read numeric text
 * without going through floating point. quoted, nvarchar, dateTime and likeText produce text
 * placed inside statements. numberParts splits a number into sign, digits and point position, and
 * decimalText writes the shortest plain decimal, optionally rounded to a column's scale. The
 * dateTime output, such as '20210624 08:05:09', is the compact form the rewriter turns into
 * SQLite's dashed form.
 */
#include "erp/SqlText.h"

#include <gtest/gtest.h>

TEST(SqlText, QuotedDoublesSingleQuotesAndLeavesEverythingElse)
{
    // quoted adds no surrounding quotes; it only doubles each single quote, so "'';--" with two
    // quotes comes back with four.
    EXPECT_EQ(sqltext::quoted(QStringLiteral("A-100")), QStringLiteral("A-100"));
    EXPECT_EQ(sqltext::quoted(QStringLiteral("O'Brien")), QStringLiteral("O''Brien"));
    EXPECT_EQ(sqltext::quoted(QStringLiteral("'';--")), QStringLiteral("'''';--"));
    EXPECT_EQ(sqltext::quoted(QStringLiteral("螺丝%[;")), QStringLiteral("螺丝%[;"));
    EXPECT_EQ(sqltext::quoted(QString()), QString());
}

// Texts for nvarchar columns, date-times every login reads alike, and a
// keyword matched as typed inside a LIKE pattern.
TEST(SqlText, LiteralsForSqlServer)
{
    const auto s = [](const char* utf8) { return QString::fromUtf8(utf8); };
    // given holds the helper's result, computed when the array is built; expected holds its UTF-8
    // text.
    const struct {
        QString given;
        const char* expected;
    } cases[] = {
        {sqltext::nvarchar(s("RVV 3*1.5mm²")), "N'RVV 3*1.5mm²'"},
        {sqltext::nvarchar(s("O'Brien")), "N'O''Brien'"},
        {sqltext::nvarchar(QString()), "N''"},
        {sqltext::dateTime(s("2021-06-24 08:05:09")), "'20210624 08:05:09'"},
        {sqltext::dateTime(s("2021-12-31")), "'20211231'"},
        // Anything else stays as it was given, quoted.
        {sqltext::dateTime(QString()), "''"},
        {sqltext::dateTime(s("24.06.2021 8:05")), "'24.06.2021 8:05'"},
        {sqltext::dateTime(s("x'")), "'x'''"},
        {sqltext::likeText(s("DN[50] 100%_a\\b")), "DN\\[50] 100\\%\\_a\\\\b"},
        {sqltext::likeText(s("螺栓 M8")), "螺栓 M8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.given, s(c.expected));
}

TEST(SqlText, OnlyPlainNumbersAreTakenApart)
{
    // Accepted: surrounding spaces, a leading sign, a point with digits on at least one side, and
    // an exponent followed by digits. Anything else is refused, fullwidth digits, commas and hex
    // included.
    for (const char* good : {"1", "0", "12.5", "-3", "+4", ".5", "5.", "1e3", "2.5E-2", " 7 "})
        EXPECT_TRUE(sqltext::numberParts(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", " ", "abc", "1,5", "1;drop table ckmx", "1--", "1 2", "--1", "1e", "0x10", "1'", "１",
                            "NaN", "inf", "1)", "(1", ".", "-", "e5"})
        EXPECT_FALSE(sqltext::numberParts(QString::fromUtf8(bad))) << bad;
}

// Where the point stands once the exponent is applied, exactly, however
// large or small the number: the readers of stock figures and quantities
// count digits from here, never through a double.
TEST(SqlText, NumberPartsPlaceThePointAfterTheExponent)
{
    // point counts the digits before the decimal point once the exponent is added. For 12.5e1,
    // digits "125" has 2 whole digits, plus 1 gives 3; for 1e-400, 1 + (-400) gives -399. The
    // exponent is clamped to ±1000000, so a huge exponent on 1 gives 1000001.
    const struct {
        const char* text;
        bool negative;
        const char* digits;
        qint64 point;
    } cases[] = {
        {"12.5e1", false, "125", 3},
        {"9999999999999999.99", false, "999999999999999999", 16},
        {"0000000000000000000000012", false, "0000000000000000000000012", 25}, // leading zeros stay digits
        {"1.5e15", false, "15", 16},
        {"0.009", false, "0009", 1},
        {"1e-400", false, "1", -399},
        {"-1e309", true, "1", 310},
        {"1e99999999999999999999", false, "1", 1000001}, // the exponent is clamped
        {"-1e-99999999999999999999", true, "1", -999999},
        {"0e999", false, "0", 1000},
        {" -0.5 ", true, "05", 1},
        {"+.5", false, "5", 0},
    };
    for (const auto& c : cases) {
        const std::optional<sqltext::NumberParts> parts = sqltext::numberParts(QString::fromUtf8(c.text));
        ASSERT_TRUE(parts) << c.text;
        EXPECT_EQ(parts->negative, c.negative) << c.text;
        EXPECT_EQ(parts->digits, QString::fromUtf8(c.digits)) << c.text;
        EXPECT_EQ(parts->point, c.point) << c.text;
    }
}

TEST(SqlText, DecimalTextIsTheShortestPlainFormRoundedLikeADecimalColumn)
{
    // decimals -1 keeps every digit and only trims. A value of 2 rounds half away from zero to two
    // places and drops trailing zeros; for example, 9.995 becomes 10.00, written "10". Text with
    // an exponent, as in 1e3, gives the empty text, as unreadable input does.
    struct Case {
        const char* text;
        int decimals;
        const char* expected; // "" for refused
    } cases[] = {
        {"+007.50", -1, "7.5"},
        {".5", -1, "0.5"},
        {" 3 ", -1, "3"},
        {"-0.00", -1, "0"},
        {"12.", -1, "12"},
        {"1.125", -1, "1.125"},
        {"1.125", 2, "1.13"}, // half away from zero
        {"1.124", 2, "1.12"},
        {"-1.125", 2, "-1.13"},
        {"9.995", 2, "10"}, // the carry reaches the whole part
        {"99.999", 2, "100"},
        {"0.005", 2, "0.01"},
        {"0.004", 2, "0"},
        {"9999999999999999.99", 2, "9999999999999999.99"},
        {"123456789012.250000", 2, "123456789012.25"},
        {"1e3", -1, ""},
        {"１２", -1, ""},
        {"", -1, ""},
        {".", -1, ""},
        {"1,5", -1, ""},
    };
    // The failure message names both the text and decimals, since the same text appears with
    // different scales.
    for (const Case& c : cases)
        EXPECT_EQ(sqltext::decimalText(QString::fromUtf8(c.text), c.decimals), QString::fromUtf8(c.expected))
            << c.text << " " << c.decimals;
}
