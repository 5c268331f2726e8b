/*
 * Holds one process-wide formatter in a function-local static, so it is constructed on first use,
 * even during static initialisation.
 */
#include "platform/run/SaveShowFormat.h"

namespace Ostrel::Platform {

namespace {
SaveShowFormatter& Slot()
{
    static SaveShowFormatter formatter;
    return formatter;
}
} // namespace

void SetSaveShowFormatter(SaveShowFormatter formatter)
{
    Slot() = std::move(formatter);
}

const SaveShowFormatter& GetSaveShowFormatter()
{
    return Slot();
}

} // namespace Ostrel::Platform
