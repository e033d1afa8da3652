// GL plumbing private to the render module: shader programs and the texture factory.
// Only files of this folder include it (and so GL).
#pragma once
#include <epoxy/gl.h>  // Required for: GL ES 3.0 entry points, loaded at run time

#include <string>
#include <unordered_map>
#include <utility>

#include "platform/draw2d.h"

namespace bb::gl {

// A linked program with its uniform locations looked up by name once.
class Program {
public:
    // Compiles and links; on a fault logs the shader log and stays invalid.
    // defines: extra lines after the #version line of both sources ("#define X 1\n").
    bool build(const char* name, const char* vertexSource, const char* fragmentSource, const char* defines = "");
    void destroy();
    bool valid() const { return id_ != 0; }
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

// GL textures by their GL names, as the UI and the video player ask for them.
class GlTextureFactory final : public TextureFactory {
public:
    TextureId create(int width, int height, const uint8_t* rgba, bool smooth) override;
    void update(TextureId t, int x, int y, int width, int height, const uint8_t* rgba) override;
    void destroy(TextureId t) override;
    TextureId createAlpha(int width, int height, const uint8_t* alpha, bool smooth) override;
    void updateAlpha(TextureId t, int x, int y, int width, int height, const uint8_t* alpha) override;
    bool owns(TextureId t) const { return live_.count(t.id) != 0; }
    void destroyAll();
    size_t liveCount() const { return live_.size(); }
    // Counts updates and removals: what a picture kept from before may no longer show.
    uint64_t changes() const { return changes_; }

private:
    uint64_t changes_ = 0;
    struct Live {
        int width, height;
        bool alpha;  // one byte a texel (createAlpha)
    };
    TextureId make(int width, int height, const uint8_t* pixels, bool smooth, bool alpha);
    void change(TextureId t, int x, int y, int width, int height, const uint8_t* pixels, bool alpha);
    std::unordered_map<uint32_t, Live> live_;  // GL name to size
};

// GLSL ES 3.00 sources.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace bb::gl
