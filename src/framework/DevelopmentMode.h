#pragma once

namespace Ostrel {

// What a development run asked for on the command line, as an engine service. A normal game
// installs none, which reads as everything off.
struct DevelopmentMode {
    bool cheats = false; // the resource-grant controls exist
};

} // namespace Ostrel
