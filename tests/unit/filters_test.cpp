#include <gtest/gtest.h>

#include <random>
#include <string>

#include "filters/crdrop/crdrop.h"
#include "filters/nord/byte_tables.h"

namespace nordtext {
namespace {

TEST(NordTables, Nord8ChangesExactlyTheSixBrackets) {
    const std::string from = "[\\]{|}";
    const std::string to = "\x8e\x99\x8f\x84\x94\x86";
    for (int b = 0; b < 256; ++b) {
        auto pos = from.find(static_cast<char>(b));
        int expected = pos == std::string::npos ? b : static_cast<unsigned char>(to[pos]);
        EXPECT_EQ(expected, nord8_map[static_cast<std::size_t>(b)]) << "byte " << b;
        EXPECT_EQ(nord8_map[static_cast<std::size_t>(b)] != b,
                  nord8_may_change(static_cast<unsigned char>(b)))
            << "byte " << b;
    }
}

TEST(NordTables, Nord7ChangesExactlyTheEightLetters) {
    const std::string from = "\x84\x94\x8e\x99\x8f\x86\x81\x9a";
    const std::string to = "{|[\\]}~^";
    for (int b = 0; b < 256; ++b) {
        auto pos = from.find(static_cast<char>(b));
        int expected = pos == std::string::npos ? b : static_cast<unsigned char>(to[pos]);
        EXPECT_EQ(expected, nord7_map[static_cast<std::size_t>(b)]) << "byte " << b;
        if (nord7_map[static_cast<std::size_t>(b)] != b) {
            EXPECT_TRUE(nord7_may_change(static_cast<unsigned char>(b)));
        }
    }
}

TEST(NordTables, BlockTranslationMatchesByteByByteLookup) {
    std::mt19937 random(7);
    for (std::size_t size : {0u, 1u, 31u, 32u, 33u, 1000u}) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        std::string fast = bytes;
        translate_bytes(reinterpret_cast<unsigned char*>(fast.data()), fast.size(), nord8_map,
                        nord8_may_change);
        std::string slow = bytes;
        for (char& c : slow) c = static_cast<char>(nord8_map[static_cast<unsigned char>(c)]);
        EXPECT_EQ(slow, fast) << size;
    }
}

TEST(DropCarriageReturns, RemovesEveryCrWherever) {
    std::mt19937 random(11);
    for (std::size_t size : {0u, 1u, 31u, 32u, 64u, 65u, 500u}) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = "ab\r\n"[random() % 4];
        std::string expected;
        for (char c : bytes)
            if (c != '\r') expected += c;
        std::size_t kept =
            drop_carriage_returns(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
        EXPECT_EQ(expected, bytes.substr(0, kept));
    }
}

bool looks_like_text(const std::string& input) {
    TextTest test;
    // Fed in two pieces to show that a line may span blocks.
    std::size_t half = input.size() / 2;
    test.take(reinterpret_cast<const unsigned char*>(input.data()), half);
    test.take(reinterpret_cast<const unsigned char*>(input.data()) + half, input.size() - half);
    return test.passes();
}

TEST(TextTest, JudgesLineLengthsAndNonTextBytes) {
    auto lines = [](int count, int length, const std::string& end) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += std::string(static_cast<std::size_t>(length), 'a') + end;
        return s;
    };
    struct Case {
        std::string input;
        bool passes;
    } cases[] = {
        {"", true},
        {lines(10, 80, "\r\n"), true},
        {lines(1, 252, "\r\n"), true},
        {lines(1, 253, "\r\n"), false},
        {std::string(254, 'a'), true},
        {std::string(255, 'a'), false},
        {lines(1, 251, "\r\r\n"), true},  // both CRs count
        {lines(1, 252, "\r\r\n"), false},
        {lines(10, 29, "\n"), false},  // LF alone never ends a line: 300 bytes
        {lines(10, 19, "\n"), true},   // 200 bytes
        {lines(2, 200, "\r"), false},  // neither does a lone CR
        {std::string("ab\0cd", 5), false},
        {"\t\f\x1b\x07\x80\xff\r\n", true},
        {"\x08", false},
        {"\x0b", false},
        {"\x1c", false},
        {"\x1f", false},
        {"\x0e", false},
        {"\x19", false},
        {"\x06", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.passes, looks_like_text(c.input)) << "input of " << c.input.size() << " bytes";
    }
}

}  // namespace
}  // namespace nordtext
