# Every library comes from a Debian package (scripts/install-deps); nothing is fetched at build time.
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(cereal REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)

find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
find_path(STB_INCLUDE_DIR stb/stb_truetype.h REQUIRED)
# libstb carries the implementations (truetype, image, image_write), so no source of ours defines them.
find_library(STB_LIB stb REQUIRED)

set(OSTREL_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "UI font")

# One interface target carries every third-party include and library, marked SYSTEM so their
# headers do not trip our warning flags.
add_library(ostrel_thirdparty INTERFACE)
target_include_directories(ostrel_thirdparty SYSTEM INTERFACE
  ${BULLET_INCLUDE_DIRS} ${RECAST_INCLUDE_DIR}/recastnavigation ${STB_INCLUDE_DIR} ${EPOXY_INCLUDE_DIRS})
target_link_libraries(ostrel_thirdparty INTERFACE
  SDL2::SDL2 glm::glm nlohmann_json::nlohmann_json cereal::cereal SQLite::SQLite3
  PkgConfig::EPOXY PkgConfig::BULLET PkgConfig::SDL2_MIXER ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB} ${STB_LIB} Threads::Threads)
target_compile_definitions(ostrel_thirdparty INTERFACE
  GLM_FORCE_LEFT_HANDED GLM_ENABLE_EXPERIMENTAL
  OSTREL_FONT_FILE="${OSTREL_FONT_FILE}"
  OSTREL_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets"
  OSTREL_VERSION="${PROJECT_VERSION}")
