#pragma once

#include "framework/IInstaller.h"
#include "platform/core/Component.h"

namespace Ostrel {

// An installer is a scene component, found by the bootstrap's scene search.
class Installer : public Platform::Component, public IInstaller {};

} // namespace Ostrel
