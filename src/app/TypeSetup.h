#pragma once

namespace Ostrel::App {

// Registers every layer's reflected types in the global registry, once per process (tests run the
// app many times in one process).
void RegisterAllTypes();

} // namespace Ostrel::App
