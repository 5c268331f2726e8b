// Heavy third-party and standard headers that most translation units include; built once per target
// as a precompiled header to keep the sanitizer build quick on a two-core CI machine.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
