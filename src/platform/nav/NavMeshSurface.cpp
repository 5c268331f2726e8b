/*
 * Checks a surface's build settings and hands them to the scene's NavigationWorld, which makes the
 * navigation mesh. One check serves two callers: Validate throws on a bad field, while Build and
 * Rebuild log a warning and leave the world untouched. Both builds need the world pointer that
 * OnEnable sets, and both store their result in the report as well as returning it.
 */
#include "platform/nav/NavMeshSurface.h"

#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/ShapeChecks.h"

#include <cmath>

namespace Ostrel::Platform {

namespace {

// Empty when usable, else what is wrong with which field.
std::string Problem(const NavMeshSurface& s)
{
    using namespace ShapeChecks;
    // Checks run in order and the first failure is returned, so one bad field is reported at a
    // time. Infinity needs the finite test, as it would pass the comparison.
    if (!(std::isfinite(s.agentRadius) && s.agentRadius > 0.0f)) return FieldProblem("agentRadius", "must be above 0", Text(s.agentRadius));
    if (!(std::isfinite(s.agentHeight) && s.agentHeight > 0.0f)) return FieldProblem("agentHeight", "must be above 0", Text(s.agentHeight));
    if (!(std::isfinite(s.maxClimb) && s.maxClimb >= 0.0f)) return FieldProblem("maxClimb", "must be 0 or more", Text(s.maxClimb));
    if (!(std::isfinite(s.maxSlope) && s.maxSlope >= 0.0f && s.maxSlope < 90.0f))
        return FieldProblem("maxSlope", "must be from 0 up to (not including) 90 degrees", Text(s.maxSlope));
    if (!(std::isfinite(s.voxelSize) && s.voxelSize >= 0.02f)) return FieldProblem("voxelSize", "must be 0.02 or more", Text(s.voxelSize));
    // The tile's edge in metres is this count times the voxel size: 48 voxels of 0.25 make 12
    // metres.
    if (s.tileSize < 16 || s.tileSize > 1024)
        return FieldProblem("tileSize", "must be 16 to 1024 voxels", std::to_string(s.tileSize));
    if (!(std::isfinite(s.minRegionArea) && s.minRegionArea >= 0.0f))
        return FieldProblem("minRegionArea", "must be 0 or more", Text(s.minRegionArea));
    if (!Finite(s.center)) return FieldProblem("center", "must be a finite point", Text(s.center));
    // Zero has to pass, because a zero size asks for bounds fitted to the collected geometry.
    if (!Finite(s.size) || s.size.x < 0.0f || s.size.y < 0.0f || s.size.z < 0.0f)
        return FieldProblem("size", "must be 0 or more on every axis", Text(s.size));
    return {};
}

} // namespace

void NavMeshSurface::Validate() const
{
    const std::string problem = Problem(*this);
    if (!problem.empty()) throw DataError(Path() + ": " + problem);
}

NavBuildSettings NavMeshSurface::Settings() const
{
    // A snapshot: later edits to the component's fields take effect at the next Build or Rebuild.
    // A new build setting must be copied here too, or the default is used without notice.
    NavBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.maxClimb = maxClimb;
    s.maxSlope = maxSlope;
    s.voxelSize = voxelSize;
    s.tileSize = tileSize;
    s.minRegionArea = minRegionArea;
    s.layerMask = layerMask;
    s.boundsCenter = center;
    s.boundsSize = size;
    return s;
}

NavBuildReport NavMeshSurface::Build()
{
    // While detached this resets the stored report, so it does not keep the figures of an earlier
    // build.
    if (!world) return report = {};
    // Checked again here because the fields can be changed in code after Validate has run.
    if (const std::string problem = Problem(*this); !problem.empty()) {
        Log::Warning(Path() + ": " + problem + "; no navigation mesh is built");
        return report = {};
    }
    return report = world->Build(Settings());
}

NavBuildReport NavMeshSurface::Rebuild()
{
    if (!world) return report = {};
    if (const std::string problem = Problem(*this); !problem.empty()) {
        Log::Warning(Path() + ": " + problem + "; the navigation mesh is left as it was");
        return report = {};
    }
    return report = world->Rebuild(Settings());
}

void NavMeshSurface::OnEnable()
{
    world = &scene().Module<NavigationWorld>();
    world->AttachSurface(*this);
}

void NavMeshSurface::Start()
{
    // Relies on OnEnable having run first; without a world, Build returns an empty report.
    if (buildOnStart) Build();
}

void NavMeshSurface::OnDisable()
{
    if (!world) return;
    NavigationWorld* leaving = world;
    world = nullptr;
    leaving->DetachSurface(*this);
}

} // namespace Ostrel::Platform
