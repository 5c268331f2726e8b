/*
 * Checks Base64 encoding and its strict decoding. Known pairs are run in both directions,
 * malformed texts must throw a Base64Error that says what is wrong, and generated bytes must
 * survive a round trip.
 */
#include "platform/services/Base64.h"
#include "platform/services/Base64Error.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace Ostrel::Platform {
namespace {

struct Vector {
    std::string bytes;
    std::string text;
};

// RFC 4648, section 10.
const Vector rfcVectors[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

class Base64RfcVectors : public testing::TestWithParam<Vector> {};

TEST_P(Base64RfcVectors, EncodeAndDecodeMatchTheRfc)
{
    EXPECT_EQ(Base64::Encode(GetParam().bytes), GetParam().text);
    EXPECT_EQ(Base64::Decode(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64RfcVectors, testing::ValuesIn(rfcVectors));

struct Reject {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // The NulByte row passes its length of 4, because a plain literal would end at the zero byte
    // and be refused for its length instead.
    std::string text;
    const char* messagePart;
};

// Rows about characters and padding keep a length that is a multiple of 4, so the length check
// cannot answer first. In "Zh==" the h stands for 33, binary 100001: its top two bits finish the
// byte and the 0001 left over must be zero. In "Zm9=" the 9 stands for 61, binary 111101, and
// leaves 01 over.
const Reject rejects[] = {
    {"LengthNotMultipleOf4", "Zm9", "not a multiple of 4"},
    {"MissingPadding", "Zg", "not a multiple of 4"},
    {"SingleCharacter", "Z", "not a multiple of 4"},
    {"BadCharacter", "Zm9!", "invalid Base64 character 0x21 '!' at offset 3"},
    {"BadCharacterInEarlyGroup", "Z-9vYmFy", "at offset 1"},
    {"UrlSafeAlphabet", "Zm9_", "0x5f"},
    {"Whitespace", "Zm9v Zg=", "0x20"},
    {"LineBreak", "Zm9v\nZg=", "0x0a"},
    {"NulByte", std::string("Zm\0v", 4), "0x00 at offset 2"},
    {"HighByte", "Zm9\xff", "0xff at offset 3"},
    {"PaddingInTheMiddle", "Zg==Zm8=", "misplaced '=' padding at offset 2"},
    {"PaddingInSecondPlace", "Z=8=", "misplaced '=' padding at offset 1"},
    {"ThreePaddingCharacters", "Z===", "misplaced '=' padding at offset 1"},
    {"OnlyPadding", "====", "misplaced '=' padding at offset 0"},
    {"NonZeroPadBitsOneByte", "Zh==", "non-zero padding bits"},
    {"NonZeroPadBitsTwoBytes", "Zm9=", "non-zero padding bits"},
};

class Base64Rejects : public testing::TestWithParam<Reject> {};

TEST_P(Base64Rejects, DecodeThrowsANamedError)
{
    try {
        Base64::Decode(GetParam().text);
        FAIL() << "accepted " << GetParam().name;
    } catch (const Base64Error& error) {
        // Looks for a part of the message only, so the words around it may change. An exception of
        // another type is not caught here and fails the test.
        EXPECT_NE(std::string(error.what()).find(GetParam().messagePart), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Base64Rejects, testing::ValuesIn(rejects),
                         [](const testing::TestParamInfo<Reject>& info) { return std::string(info.param.name); });

TEST(Base64, RoundTripsEveryByteValueAtEveryTailLength)
{
    // The fixed seed gives the same bytes on each run, so a failing length can be reproduced.
    std::mt19937 engine(7);
    for (std::size_t length = 0; length < 300; ++length) {
        std::string bytes(length, '\0');
        for (auto& byte : bytes) {
            byte = static_cast<char>(engine());
        }
        const std::string text = Base64::Encode(bytes);
        ASSERT_EQ(text.size() % 4, 0u);
        ASSERT_EQ(Base64::Decode(text), bytes) << "length " << length;
    }
    std::string all;
    for (int value = 0; value < 256; ++value) {
        all += static_cast<char>(value);
    }
    EXPECT_EQ(Base64::Decode(Base64::Encode(all)), all);
}

} // namespace
} // namespace Ostrel::Platform
