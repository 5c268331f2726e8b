/*
 * Widens a float to a double by printing its shortest decimal text and parsing that back.
 */
#include "data/records/RecordJson.h"

#include <charconv>

namespace Ostrel::RecordDetail {

double ShortestDouble(float value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double result = value;
    std::from_chars(text, written.ptr, result);
    return result;
}

} // namespace Ostrel::RecordDetail
