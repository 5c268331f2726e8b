/*
 * Checks that IncrementalBase64, which keeps state between updates, returns the same text as a
 * full Platform::Base64 encoding after any of the listed edits. Each edit runs at several input
 * sizes with a new encoder each time.
 */
#include "framework/IncrementalBase64.h"
#include "platform/services/Base64.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace Ostrel::Testing {
namespace {

// The fixed seed gives the same bytes on every run, so a failure can be repeated from its size
// alone.
std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 engine(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(engine());
    return bytes;
}

struct Change {
    const char* name;
    std::function<void(std::string&)> apply;
};

// The edits index without checks and need some length: TwoFarApart touches bytes 5 and 9 of a
// 16-byte input. Inserting 4 bytes or erasing 5 is no multiple of 3, so the three-byte groups
// after that point all shift.
const Change changes[] = {
    {"Nothing", [](std::string&) {}},
    {"FirstByte", [](std::string& b) { b[0] ^= 0x5a; }},
    {"MiddleByte", [](std::string& b) { b[b.size() / 2] ^= 1; }},
    {"LastByte", [](std::string& b) { b.back() = static_cast<char>(b.back() ^ 0x80); }},
    {"TwoFarApart", [](std::string& b) { b[5] ^= 1; b[b.size() - 7] ^= 1; }},
    {"GrowsByOne", [](std::string& b) { b.push_back('x'); }},
    {"GrowsByTwo", [](std::string& b) { b += "xy"; }},
    {"ShrinksByOne", [](std::string& b) { b.pop_back(); }},
    {"InsertedNearTheStart", [](std::string& b) { b.insert(3, "abcd"); }},
    {"ErasedInTheMiddle", [](std::string& b) { b.erase(b.size() / 2, 5); }},
    {"Emptied", [](std::string& b) { b.clear(); }},
};

class IncrementalBase64Case : public ::testing::TestWithParam<Change> {};

TEST_P(IncrementalBase64Case, AlwaysGivesTheWholeEncodingOfTheLastBytes)
{
    // Base64 encodes three bytes as four characters. 96 bytes fill 32 groups exactly, 95 end in
    // one padding character and 97 in two, so growing or shrinking by one here also changes the
    // padding.
    for (std::size_t size : {0u, 1u, 2u, 3u, 95u, 96u, 97u, 1000u, 7231u}) {
        IncrementalBase64 encoder;
        std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
        ASSERT_EQ(encoder.Update(bytes), Platform::Base64::Encode(bytes));
        if (bytes.size() < 16) bytes.resize(16, 'p'); // room for the changes
        encoder.Update(bytes);
        GetParam().apply(bytes);
        EXPECT_EQ(encoder.Update(bytes), Platform::Base64::Encode(bytes)) << "size " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(SaveExtension, IncrementalBase64Case, ::testing::ValuesIn(changes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Testing
