/*
 * Draws a finished RenderFrame and then the UI with OpenGL. Submit uploads the frame's instances
 * into one buffer, brings the shadow map up to date, then draws each view in the order opaque,
 * dithered, sky, transparent. DrawUi belongs after it, since it paints over the default
 * framebuffer and adds to the stats that Submit resets. Meshes, lit shader variants and UI
 * textures are made on first use and cached, and of these only the textures are evicted. All of it
 * needs a current GL context, and the passes share GL state, so their order and the resets between
 * them matter.
 */
#include "platform/render/GlBackend.h"

#include "platform/core/Errors.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Mesh.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiTexture.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace Ostrel::Platform {

namespace {

// Returns a shader the caller must delete. On failure the driver's log is read before the shader
// is deleted, as the log goes with it; at most 2047 characters reach the EngineError.
GLuint Compile(GLenum kind, const char* source, const char* name)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw EngineError(std::string("shader ") + name + " does not compile: " + log);
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment, const char* name)
{
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it: GL keeps it until the program goes, so the
    // program is all the caller has to own.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw EngineError(std::string("shader program ") + name + " does not link: " + log);
    }
    return program;
}

// GLSL wants #version ahead of all other code, so the defines go between it and the body, and the
// body must bring no #version of its own.
std::string WithVersion(const std::string& defines, const char* body)
{
    return "#version 330 core\n" + defines + body;
}

// Gives -1 for a name the linked program does not use, and glUniform calls ignore -1, so one
// setter can serve variants whose defines drop some uniforms.
GLint At(GLuint program, const char* name)
{
    return glGetUniformLocation(program, name);
}

// The program argument only finds the location. glUniform writes to the program in use, so
// glUseProgram must already have been called with the same one; SetMat4 has the same rule.
void SetVec3(GLuint program, const char* name, const glm::vec3& v)
{
    glUniform3fv(At(program, name), 1, glm::value_ptr(v));
}

void SetMat4(GLuint program, const char* name, const glm::mat4& m)
{
    glUniformMatrix4fv(At(program, name), 1, GL_FALSE, glm::value_ptr(m));
}

glm::vec3 Rgb(const Color& c)
{
    return {c.r, c.g, c.b};
}

constexpr GLsizei InstanceStride = sizeof(InstanceData);

} // namespace

GlBackend::GlBackend()
{
    shadowProgram = Link(GlShaders::ShadowVertex, GlShaders::ShadowFragment, "shadow");
    skyProgram = Link(GlShaders::SkyVertex, GlShaders::SkyFragment, "sky");
    uiProgram = Link(GlShaders::UiVertex, GlShaders::UiFragment, "ui");
    // Base-instance draws are core from GL 4.2 and an extension before that. DrawOne picks its way
    // of reaching a batch's first instance by this flag.
    baseInstance = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceBuffer);

    // Only names are made here: ShadowPassDraw has the storage allocated once a frame brings a
    // resolution.
    glGenTextures(1, &shadowTexture);
    glGenFramebuffers(1, &shadowFramebuffer);

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVertexBuffer);
    glGenBuffers(1, &uiIndexBuffer);
    // The VAO records the index buffer binding and, at each glVertexAttribPointer call, the array
    // buffer bound at that moment. Both buffers are therefore bound first, and DrawUi can refill
    // them without describing the attributes again.
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer);
    using V = UiDrawList::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, color)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with this single level the texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The context that owns these names must still be current when this runs.
GlBackend::~GlBackend()
{
    for (auto& [id, mesh] : meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    for (auto& [key, texture] : textures) glDeleteTextures(1, &texture.name);
    glDeleteTextures(1, &whiteTexture);
    glDeleteBuffers(1, &uiVertexBuffer);
    glDeleteBuffers(1, &uiIndexBuffer);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteFramebuffers(1, &shadowFramebuffer);
    glDeleteTextures(1, &shadowTexture);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteVertexArrays(1, &emptyVao);
    for (auto& [key, program] : litPrograms) glDeleteProgram(program.name);
    for (GLuint program : {shadowProgram, skyProgram, uiProgram}) glDeleteProgram(program);
}

// Uploads a mesh the first time it is drawn and finds it by id from then on. Later calls do not
// look at the vertices again, so changed geometry shows only under a new id.
GlBackend::GpuMesh& GlBackend::MeshFor(const Mesh& mesh)
{
    auto found = meshes.find(mesh.id());
    if (found != meshes.end()) return found->second;
    GpuMesh gpu;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(MeshVertex)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Locations 3 to 7 carry an instance's five vec4s and step once per instance instead of once
    // per vertex. Their pointers are not set here, because BindInstances sets them before each
    // draw.
    for (GLuint location = 3; location <= 7; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    gpu.indexCount = static_cast<int>(mesh.indices().size());
    // Unbinding keeps a later index buffer bind from landing in this mesh's VAO.
    glBindVertexArray(0);
    return meshes.emplace(mesh.id(), gpu).first->second;
}

// Points the bound mesh's instance attributes at an instance; without base-instance draws this is
// how a batch starts in the middle of the frame's one instance buffer.
void GlBackend::BindInstances(std::uint32_t firstInstance)
{
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // The five attributes start 0, 16, 32, 48 and 64 bytes into the instance. GL stores the
    // pointers in the bound VAO, so the mesh's VAO must be bound before this call.
    auto base = static_cast<std::size_t>(firstInstance) * sizeof(InstanceData);
    for (GLuint i = 0; i < 5; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, InstanceStride,
                              reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
}

// Builds the program for a key on first use. The key holds shading flags, with the point light
// count from PointCountShift up; the count is read by a bare shift, so no flag may sit above it.
// Three lights put 3 << PointCountShift in the key and give POINT_LIGHTS 3. Unlit switches
// faceting, shadows and point lights off whatever the other bits say.
unsigned GlBackend::LitProgram(unsigned key)
{
    auto found = litPrograms.find(key);
    if (found != litPrograms.end()) return found->second.name;
    const bool unlit = (key & Shading::Unlit) != 0;
    std::string defines = "#define UNLIT " + std::to_string(unlit ? 1 : 0) + "\n#define FACETED " +
                          std::to_string(!unlit && (key & Shading::Faceted) ? 1 : 0) + "\n#define SHADOWS " +
                          std::to_string(!unlit && (key & Shading::ReceivesShadow) ? 1 : 0) + "\n#define DITHER " +
                          std::to_string((key & DitherKey) ? 1 : 0) + "\n#define POINT_LIGHTS " +
                          std::to_string(unlit ? 0u : key >> PointCountShift) + "\n" +
                          "#define VERTEX_LIGHT (!UNLIT && !FACETED && POINT_LIGHTS == 0)\n";
    std::string vertex = WithVersion(defines, GlShaders::LitVertex);
    std::string fragment = WithVersion(defines, GlShaders::LitFragment);
    GLuint program = Link(vertex.c_str(), fragment.c_str(), ("lit " + std::to_string(key)).c_str());
    // Stamp 0 marks a program that has had no view's uniforms yet; ViewDraw raises viewStamp
    // before it draws, so the first use fills them in.
    litPrograms.emplace(key, LitVariant{program, 0});
    return program;
}

void GlBackend::DrawLit(const RenderFrame& frame, const ViewPass& view, const std::vector<DrawBatch>& batches,
                        bool dithered)
{
    // Lights and shadows a batch cannot use are left out of its program.
    const auto pointCount = static_cast<unsigned>(frame.pointLights.size());
    for (const auto& batch : batches) {
        unsigned key = batch.shading & (Shading::Unlit | Shading::Faceted);
        if (frame.shadow.enabled) key |= batch.shading & Shading::ReceivesShadow;
        // PointLit itself is not copied into the key. In a frame without point lights this adds 0,
        // so point-lit batches share the program of those that are not.
        if (batch.shading & Shading::PointLit) key |= pointCount << PointCountShift;
        if (dithered) key |= DitherKey;
        // currentLitKey outlives the call, so a run of batches with equal keys binds its program
        // once, even when the run starts in one list and goes on in another.
        if (key != currentLitKey) {
            currentLitKey = key;
            GLuint program = LitProgram(key);
            // LitProgram has just made sure of this entry, so the lookup finds it and does not add
            // an empty one.
            LitVariant& variant = litPrograms[key];
            glUseProgram(program);
            // Uniforms stay with their program, so they are set once per program and view: batches
            // with keys A, B, A switch program three times but fill uniforms only twice.
            if (variant.viewStamp != viewStamp) {
                SetLitUniforms(program, frame, view);
                variant.viewStamp = viewStamp;
            }
        }
        DrawOne(batch);
    }
}

void GlBackend::DrawBatches(const std::vector<DrawBatch>& batches)
{
    for (const auto& batch : batches) DrawOne(batch);
}

void GlBackend::DrawOne(const DrawBatch& batch)
{
    GpuMesh& gpu = MeshFor(*batch.mesh);
    glBindVertexArray(gpu.vao);
    if (baseInstance) {
        // The attributes stay at the start of the buffer, and GL adds firstInstance itself when it
        // fetches them. Adding it here too would count it twice.
        BindInstances(0);
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                            static_cast<GLsizei>(batch.instanceCount), batch.firstInstance);
    } else {
        BindInstances(batch.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instanceCount));
    }
    ++stats.drawCalls;
    stats.instances += batch.instanceCount;
    // A mesh of 36 indices drawn 10 times counts as 120 triangles.
    stats.triangles += batch.instanceCount * static_cast<std::size_t>(gpu.indexCount / 3);
}

void GlBackend::Submit(const RenderFrame& frame)
{
    stats = {};
    ++frameCounter;
    std::size_t bytes = frame.instances.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    if (bytes > instanceCapacity) {
        // Half as much again is allocated, so a slowly growing scene does not outgrow the buffer
        // every frame: 1000 bytes needed gives room for 1500.
        instanceCapacity = bytes * 3 / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan last frame's storage so the upload need not wait for its draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.instances.data());

    // The passes below take this state as given; they change parts of it and put them back.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    // Lit programs sample the map, so it is drawn before any view. The pass leaves its own
    // framebuffer bound, hence the switch back to 0.
    if (frame.shadow.enabled) ShadowPassDraw(frame);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (const auto& view : frame.views) ViewDraw(frame, view);
    glBindVertexArray(0);
}

// Gives the shadow map new storage and attaches it. The old depths are lost, so the caller has to
// redraw the whole map.
void GlBackend::ShadowTarget(unsigned texture, unsigned framebuffer, int resolution)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With compare mode on, a lookup returns whether the reference is at most the stored depth,
    // not the depth itself, and linear filtering can blend neighbouring results into a softer
    // edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    // There is no colour attachment, and a framebuffer told to draw to or read from a missing one
    // may count as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw EngineError("the shadow map framebuffer is incomplete");
}

void GlBackend::ShadowPassDraw(const RenderFrame& frame)
{
    int resolution = frame.shadow.resolution;
    // The map is kept from frame to frame. It is redrawn in full when the frame reports a change
    // in the still casters, when it has not been drawn yet or when its size changes; otherwise
    // only the patch is redrawn, and an empty patch leaves the map as it is.
    bool redrawAll = frame.shadow.stillChanged || !stillLayerValid;
    if (resolution != shadowResolution) {
        ShadowTarget(shadowTexture, shadowFramebuffer, resolution);
        shadowResolution = resolution;
        redrawAll = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, resolution, resolution);
    // glClear obeys the depth mask, so writing must be on before either clear below.
    glDepthMask(GL_TRUE);
    // Faces turned to the sun are enough for the map (open meshes such as planes still cast when
    // their front faces the sun), and culling the rest halves the rasteriser's work here. The
    // slope offset below and the normal offset in the lit shader keep lit faces out of their own
    // shadow.
    glEnable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadowProgram);
    SetMat4(shadowProgram, "uLightViewProjection", frame.shadow.lightViewProjection);
    if (redrawAll) {
        // glClear obeys the scissor box too; one still active would leave old depths outside it.
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawBatches(frame.shadow.casters);
        DrawBatches(frame.shadow.movingCasters);
    } else if (const glm::ivec4 patch = frame.shadow.patch; patch.z > 0 && patch.w > 0) {
        // The kept map is out of date only where the moving casters were or are: a walking
        // character costs a patch of the map, not all of it.
        glEnable(GL_SCISSOR_TEST);
        // The box holds both the clear and the draws to the patch, so texels outside keep their
        // depths. The clear wipes still casters as well, so patchCasters must include each one
        // that reaches into the patch, or its shadow would be missing there.
        glScissor(patch.x, patch.y, patch.z, patch.w);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawBatches(frame.shadow.patchCasters);
        DrawBatches(frame.shadow.movingCasters);
        glDisable(GL_SCISSOR_TEST);
    }
    stillLayerValid = true;
    // Left on, the offset would also shift the depths of the views drawn next.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::SkyDraw(const RenderFrame& frame, const ViewPass& view)
{
    // Drawn after the opaque geometry at the far plane: the depth test leaves only the pixels the
    // scene did not cover, the cheapest sky on a software rasteriser. The full-screen triangle is
    // counter-clockwise, a back face to our clockwise culling.
    glDisable(GL_CULL_FACE);
    // The cleared depth equals that of the far plane, so a strict less-than test would reject the
    // sky everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram);
    SetMat4(skyProgram, "uInverseViewProjection", glm::inverse(view.viewProjection));
    SetVec3(skyProgram, "uEye", view.eye);
    // An orthographic projection has 1 in this corner, a perspective one 0.
    glUniform1i(At(skyProgram, "uOrthographic"), view.projection[3][3] == 1.0f ? 1 : 0);
    SetVec3(skyProgram, "uTop", Rgb(frame.sky.topColor));
    SetVec3(skyProgram, "uHorizon", Rgb(frame.sky.horizonColor));
    SetVec3(skyProgram, "uGround", Rgb(frame.sky.groundColor));
    glUniform4f(At(skyProgram, "uSunColor"), frame.sky.sunColor.r, frame.sky.sunColor.g, frame.sky.sunColor.b,
                frame.sky.sunColor.a);
    // The size is in degrees: 2 gives the cosines of 1.7, 2 and 10 degrees. A size of 40 would
    // make the widest angle 200, so it is held at 179; past 180 the cosine rises again and the
    // order of the three would break.
    float size = std::clamp(frame.sky.sunSize, 0.01f, 60.0f);
    glUniform3f(At(skyProgram, "uSunCosines"), std::cos(glm::radians(size * 0.85f)), std::cos(glm::radians(size)),
                std::cos(glm::radians(std::min(size * 5.0f, 179.0f))));
    // The floor keeps the division finite: an exponent of 0 gives 100.
    glUniform1f(At(skyProgram, "uInverseExponent"), 1.0f / std::max(frame.sky.exponent, 0.01f));
    SetVec3(skyProgram, "uSunDirection", glm::normalize(frame.sunDirection));
    glUniform1i(At(skyProgram, "uSun"), frame.sunEnabled && frame.sky.sunColor.a > 0.0f ? 1 : 0);
    // The core profile needs a VAO bound for any draw, even one that reads no attributes.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void GlBackend::ViewDraw(const RenderFrame& frame, const ViewPass& view)
{
    GLint x = view.viewport.x;
    // Viewports count y from the top and GL from the bottom; w is the height. On a screen 1080
    // high, a view at y 0 with height 540 gets GL y 540, the upper half.
    GLint y = frame.screenHeight - (view.viewport.y + view.viewport.w);
    glViewport(x, y, view.viewport.z, view.viewport.w);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, view.viewport.z, view.viewport.w);
    glDepthMask(GL_TRUE);
    switch (view.clearFlags) {
    case CameraClearFlags::Skybox:
        glClear(GL_DEPTH_BUFFER_BIT); // the sky paints the rest after the opaque pass
        break;
    case CameraClearFlags::SolidColor:
        glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    // Colour is kept, so this camera draws over what earlier views left in its rectangle, while
    // their depth no longer hides anything.
    case CameraClearFlags::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    }

    // The new stamp makes each lit program take this view's uniforms at its first use. Forgetting
    // the key forces a glUseProgram, since another pass may have bound a program in between.
    ++viewStamp;
    currentLitKey = NoLitKey;
    DrawLit(frame, view, view.opaque, false);
    DrawLit(frame, view, view.dithered, true);
    if (view.clearFlags == CameraClearFlags::Skybox) {
        SkyDraw(frame, view);
        // The sky program is bound now, so a transparent batch with the last lit key must still
        // bind its own.
        currentLitKey = NoLitKey;
    }
    if (!view.transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent batches are tested against the opaque depth but write none, so one cannot
        // hide another drawn after it. They blend in list order, over the sky too.
        glDepthMask(GL_FALSE);
        DrawLit(frame, view, view.transparent, false);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_SCISSOR_TEST);
}

// Expects the program to be in use already. The sun direction must not have zero length, as
// normalising divides by it.
void GlBackend::SetLitUniforms(unsigned program, const RenderFrame& frame, const ViewPass& view)
{
    GLuint p = program;
    SetMat4(p, "uViewProjection", view.viewProjection);
    SetVec3(p, "uEye", view.eye);
    SetVec3(p, "uSunDirection", glm::normalize(frame.sunDirection));
    SetVec3(p, "uSunColor", frame.sunEnabled ? frame.sunColor : glm::vec3(0.0f));
    SetVec3(p, "uAmbientSky", frame.ambientSky);
    SetVec3(p, "uAmbientEquator", frame.ambientEquator);
    SetVec3(p, "uAmbientGround", frame.ambientGround);
    SetVec3(p, "uFogColor", frame.fogColor);
    // With fog off the range starts at 1e20, far beyond a scene's distances, and its ends still
    // differ, so dividing by their gap stays finite.
    if (frame.fog) glUniform2f(At(p, "uFogRange"), frame.fogStart, frame.fogEnd);
    else glUniform2f(At(p, "uFogRange"), 1e20f, 2e20f);
    glUniform1f(At(p, "uShadowStrength"), frame.shadowStrength);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glUniform1i(At(p, "uShadowMap"), 0);
    if (frame.shadow.enabled) {
        float texel = 1.0f / static_cast<float>(frame.shadow.resolution);
        glUniform2f(At(p, "uShadowTexel"), texel, texel);
        // The offset is one and a half shadow texels in world units, so it grows as the map gets
        // coarser: a texel of 0.04 gives 0.06.
        glUniform1f(At(p, "uShadowNormalOffset"), frame.shadow.texelWorldSize * 1.5f);
        glUniform1f(At(p, "uShadowBias"), 0.0005f);
        SetMat4(p, "uShadowMatrix", frame.shadow.lightViewProjection);
    } else {
        glUniform1f(At(p, "uShadowNormalOffset"), 0.0f);
        SetMat4(p, "uShadowMatrix", glm::mat4(1.0f));
    }
    auto pointCount = static_cast<GLint>(frame.pointLights.size());
    glUniform1i(At(p, "uPointCount"), pointCount);
    // Elements are addressed by name, such as uPointColor[2]. A variant without point lights has
    // no use for these names, and the writes to it are ignored.
    for (GLint i = 0; i < pointCount; ++i) {
        const auto& light = frame.pointLights[static_cast<std::size_t>(i)];
        std::string index = "[" + std::to_string(i) + "]";
        glUniform4f(At(p, ("uPointPositionRange" + index).c_str()), light.position.x, light.position.y, light.position.z,
                    light.range);
        SetVec3(p, ("uPointColor" + index).c_str(), light.color);
    }
}

// Finds the GL texture for a UI image by the image's address and uploads again when version or
// size differs, so pixels edited in place show only once the version changes. A null, empty or
// short image gets the white texel; 16 by 16 needs at least 1024 bytes.
unsigned GlBackend::TextureFor(const UiTexture* texture)
{
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() < static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4)
        return whiteTexture;
    GpuTexture& gpu = textures[texture];
    // Marked before the early return, so a texture that is drawn but unchanged does not age out.
    gpu.lastUsed = frameCounter;
    if (gpu.name != 0 && gpu.version == texture->version && gpu.width == texture->width && gpu.height == texture->height)
        return gpu.name;
    // A changed image keeps its GL name and only gets new storage; a name is generated for a new
    // entry alone.
    if (gpu.name == 0) glGenTextures(1, &gpu.name);
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu.version = texture->version;
    gpu.width = texture->width;
    gpu.height = texture->height;
    return gpu.name;
}

void GlBackend::DrawUi(const UiDrawList& list, int screenWidth, int screenHeight)
{
    // Submit raises this counter too, so one call of each per frame moves it by two.
    ++frameCounter;
    if (!list.batches.empty() && !list.vertices.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenWidth, screenHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives
        // 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(uiProgram);
        glUniform2f(At(uiProgram, "uScreen"), static_cast<float>(screenWidth), static_cast<float>(screenHeight));
        glUniform1i(At(uiProgram, "uTexture"), 0);
        // The VAO goes first, because the index buffer bind below is recorded in whichever one is
        // bound.
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiDrawList::Vertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        // TextureFor binds textures while uploading, so unit 0, the one uTexture reads, is made
        // active before the loop.
        glActiveTexture(GL_TEXTURE0);
        for (const auto& batch : list.batches) {
            // A range past the end would read outside the index buffer: with 300 indices, a batch
            // of 20 starting at 290 is skipped.
            if (batch.indexCount == 0 || batch.firstIndex + batch.indexCount > list.indices.size()) continue;
            glBindTexture(GL_TEXTURE_2D, TextureFor(batch.texture));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::size_t>(batch.firstIndex) * sizeof(std::uint32_t)));
            ++stats.drawCalls;
            stats.triangles += batch.indexCount / 3;
        }
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
    // Textures the UI stopped drawing for a while are let go; their owners may be gone, and a new
    // texture could reuse the address.
    std::erase_if(textures, [&](auto& entry) {
        // At two steps per frame, 120 is 60 frames. A texture drawn in this call has age 0 and
        // stays.
        if (frameCounter - entry.second.lastUsed < 120) return false;
        glDeleteTextures(1, &entry.second.name);
        return true;
    });
}

// Returns the default framebuffer as tightly packed RGBA with the top row first. Reading into
// client memory makes the CPU wait until the pending draws are done.
std::vector<std::uint8_t> GlBackend::ReadPixels(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom to top.
    std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> line(row);
    // Rows are swapped from the outside in: with a height of 5, rows 0 and 4 change places, then 1
    // and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::copy(a, a + row, line.data());
        std::copy(b, b + row, a);
        std::copy(line.data(), line.data() + row, b);
    }
    return pixels;
}

} // namespace Ostrel::Platform
