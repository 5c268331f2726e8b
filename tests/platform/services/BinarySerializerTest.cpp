/*
 * Checks that BinarySerializer brings nested, versioned records back unchanged and refuses damaged
 * input with a SerializationError. The fixture types describe their fields in one serialize
 * template that cereal uses for both writing and reading. Sample records go through Serialize and
 * back, while cut, extended or hand-made bytes go straight to Deserialize. The class versions are
 * registered between the types and the tests, because they must be known before the first
 * serialization is instantiated.
 */
#include "platform/services/BinarySerializer.h"
#include "platform/services/ClassVersion.h"

#include <cereal/types/map.hpp>
#include <cereal/types/optional.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Ostrel::Platform::SerializerFixture {

// The fixed underlying type matters for the bytes: cereal stores an enum as its underlying
// integer, here four bytes.
enum class Kind : std::int32_t { Tree = 0, Rock = 1 };

struct Point {
    float x = 0, y = 0, z = 0;
    // Without a version parameter cereal stores no version for this type, so a Point is just its
    // three floats.
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(x, y, z);
    }
    bool operator==(const Point&) const = default;
};

struct Node {
    Kind kind = Kind::Tree;
    bool active = true;
    Point pos;
    std::vector<int> counts;
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version)
    {
        // Checked before the fields are touched, so a layout from a newer build is refused before
        // its bytes are taken for these fields.
        CheckClassVersion<Node>(version, "Node");
        archive(kind, active, pos, counts);
    }
    bool operator==(const Node&) const = default;
};

struct Record {
    std::string name;
    double score = 0;
    std::vector<std::string> tags;
    std::map<int, Node> nodes;
    std::map<std::string, std::vector<Node>> groups;
    std::optional<Node> spare;
    std::vector<bool> flags;
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version)
    {
        CheckClassVersion<Record>(version, "Record");
        // The order here is the byte layout. Moving, adding or removing a field makes bytes
        // written earlier unreadable as the same version.
        archive(name, score, tags, nodes, groups, spare, flags);
    }
    bool operator==(const Record&) const = default;
};

// The same layout as Record's first field, written by a "newer build".
struct NewerRecord {
    // One field is enough, since cereal stores the version ahead of the fields and reading this as
    // a Record has to stop at the version.
    std::string name;
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t)
    {
        archive(name);
    }
};

// This wrapper and the ones below have no version, so their bytes after the byte-order mark begin
// directly with the count or value. The hand-made inputs further down rely on that.
struct Strings {
    std::vector<std::string> items;
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(items);
    }
};

struct Ints {
    std::vector<std::int32_t> items;
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(items);
    }
};

struct Text {
    std::string text;
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(text);
    }
};

struct IntMap {
    std::map<int, std::string> items;
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(items);
    }
};

struct Flag {
    bool value = false;
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(value);
    }
};

} // namespace Ostrel::Platform::SerializerFixture

// The macro specialises a cereal template, so it has to stand outside our namespaces. It must also
// come before the first use of the types, or they would be taken as version 0.
CEREAL_CLASS_VERSION(Ostrel::Platform::SerializerFixture::Node, 1)
CEREAL_CLASS_VERSION(Ostrel::Platform::SerializerFixture::Record, 3)
CEREAL_CLASS_VERSION(Ostrel::Platform::SerializerFixture::NewerRecord, 4)

namespace Ostrel::Platform {
namespace {

using namespace SerializerFixture;

// The values are picked for their edge cases: a two-byte UTF-8 character, an empty string among
// the tags, a negative map key, empty and filled vectors, a filled optional, and a
// std::vector<bool>, which has no real bool elements to refer to.
Record SampleRecord()
{
    Record record;
    record.name = "player \xc3\xa9";
    record.score = -12.5;
    record.tags = {"a", "", "long tag with spaces"};
    record.nodes[3] = Node{Kind::Rock, false, {1.5f, -2, 3}, {3, 0}};
    record.nodes[-1] = Node{Kind::Tree, true, {}, {}};
    record.groups["night"] = {Node{Kind::Rock, true, {0, 1, 0}, {7}}, Node{}};
    record.spare = Node{Kind::Tree, true, {9, 9, 9}, {1, 2, 3}};
    record.flags = {true, false, true};
    return record;
}

// Builds a count as the portable archive stores it in little-endian form, lowest byte first: 4
// becomes the byte 04 followed by seven zero bytes.
std::string LittleEndian64(std::uint64_t value)
{
    std::string bytes;
    for (int i = 0; i < 8; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    }
    return bytes;
}

TEST(BinarySerializer, RoundTripsANestedVersionedRecord)
{
    const Record record = SampleRecord();
    EXPECT_EQ(BinarySerializer::Deserialize<Record>(BinarySerializer::Serialize(record)), record);
    EXPECT_EQ(BinarySerializer::Deserialize<Record>(BinarySerializer::Serialize(Record{})), Record{});
}

TEST(BinarySerializer, ReadsBigEndianWrittenBytes)
{
    std::ostringstream stream;
    {
        // The archive starts the stream with a mark for its byte order, and the reader must go by
        // that mark rather than by the machine's own order. The inner block ends the archive
        // before the stream is read.
        cereal::PortableBinaryOutputArchive archive(stream, cereal::PortableBinaryOutputArchive::Options::BigEndian());
        archive(SampleRecord());
    }
    EXPECT_EQ(BinarySerializer::Deserialize<Record>(stream.str()), SampleRecord());
}

TEST(BinarySerializer, EveryTruncationThrows)
{
    const std::string bytes = BinarySerializer::Serialize(SampleRecord());
    // Tries each proper prefix, from no bytes at all to one byte short, so the cut falls inside
    // marks, counts, keys and values alike. The full length is left out because it reads
    // correctly.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_THROW(BinarySerializer::Deserialize<Record>(std::string_view(bytes).substr(0, length)),
                     SerializationError)
            << "length " << length << " of " << bytes.size();
    }
}

TEST(BinarySerializer, TrailingBytesAreRejected)
{
    // The record before the extra byte is complete and readable, so only a check for leftover
    // input can refuse this.
    EXPECT_THROW(BinarySerializer::Deserialize<Record>(BinarySerializer::Serialize(SampleRecord()) + "x"),
                 SerializationError);
}

TEST(BinarySerializer, NewerVersionIsRejectedWithBothVersionsInTheMessage)
{
    const std::string bytes = BinarySerializer::Serialize(NewerRecord{"x"});
    try {
        BinarySerializer::Deserialize<Record>(bytes);
        FAIL() << "read a record from a newer build";
    } catch (const SerializationError& error) {
        EXPECT_STREQ(error.what(), "Record was saved with version 4; this build reads up to version 3");
    }
}

struct HostileInput {
    const char* name;
    // Rows with zero bytes give an explicit length, as a plain literal would be cut at the first
    // zero.
    std::string bytes;
    std::function<void(std::string_view)> read;
};

template <class T>
std::function<void(std::string_view)> ReadAs()
{
    // Hides the type to read behind one signature, so that rows for different types can share a
    // table.
    return [](std::string_view bytes) { BinarySerializer::Deserialize<T>(bytes); };
}

// About 1.1 million million elements, far more than the few bytes that follow could hold, so
// memory must not be set aside on the count's word. The small row shows the finer case: a count of
// 3 is below the 4 bytes left, yet three 32-bit integers need 12.
const std::uint64_t huge = std::uint64_t{1} << 40;

// Hand-made bytes: the byte-order mark (1 = little-endian), then the fields.
const HostileInput hostileInputs[] = {
    {"HugeVectorOfStrings", "\x01" + LittleEndian64(huge) + "abc", ReadAs<Strings>()},
    {"HugeVectorOfInts", "\x01" + LittleEndian64(huge), ReadAs<Ints>()},
    {"MaxCount", "\x01" + LittleEndian64(~std::uint64_t{0}), ReadAs<Strings>()},
    {"HugeString", "\x01" + LittleEndian64(huge) + "abc", ReadAs<Text>()},
    {"StringLongerThanInput", "\x01" + LittleEndian64(4) + "abc", ReadAs<Text>()},
    {"HugeMap", "\x01" + LittleEndian64(huge), ReadAs<IntMap>()},
    {"IntsCountFitsBytesButNotElements", "\x01" + LittleEndian64(3) + std::string(4, '\0'), ReadAs<Ints>()},
    {"BoolThatIsNotZeroOrOne", std::string("\x01\x02", 2), ReadAs<Flag>()},
    {"BadByteOrderMark", std::string("\x07\x00", 2), ReadAs<Flag>()},
    {"Empty", "", ReadAs<Flag>()},
};

class BinarySerializerHostile : public testing::TestWithParam<HostileInput> {};

TEST_P(BinarySerializerHostile, ThrowsWithoutAllocatingOrReadingPastTheEnd)
{
    // The exact type matters: a std::bad_alloc or std::length_error from a believed count would
    // fail here as well.
    EXPECT_THROW(GetParam().read(GetParam().bytes), SerializationError);
}

INSTANTIATE_TEST_SUITE_P(Table, BinarySerializerHostile, testing::ValuesIn(hostileInputs),
                         [](const testing::TestParamInfo<HostileInput>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Platform
