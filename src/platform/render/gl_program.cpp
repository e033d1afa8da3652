/*
 * Turns pairs of shader sources into linked GL programs and keeps track of the live 2D textures. A
 * program build goes from source text with inserted defines through two compiled shaders to one
 * linked name, which is stored only when every step has succeeded. The texture calls for RGBA and
 * for one-byte pixels meet in one shared creator and one shared updater, told apart by a flag.
 * Both updates and removals look the texture up in the table of live names first, so an unknown
 * name is ignored. The GL calls need a current context on the calling thread.
 */
#include "platform/render/gl_program.h"

#include <vector>

#include "platform/log.h"

namespace bb::gl {

namespace {

// Returns 0 on a fault, a name GL never gives to a shader, so the caller can test the result like
// a flag. On success the caller owns the shader and has to delete it.
GLuint compile(const char* name, GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length counts the closing zero and may be 0, so at least one character is
        // reserved to keep the buffer valid.
        std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        logf("render: {} {} shader does not compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool Program::build(const char* name, const char* vs, const char* fs, const char* defines) {
    // The old program goes first, so a failed rebuild leaves the object invalid instead of still
    // drawing with the former shaders.
    destroy();
    auto withDefines = [&](const char* src) {
        std::string s(src);
        size_t eol = s.find('\n');
        // GLSL wants #version before anything else, so the defines go in behind the first line:
        // with "#version 300 es" the newline is at 15 and the insertion at 16. A source without a
        // newline gets them at its end.
        s.insert(eol == std::string::npos ? s.size() : eol + 1, defines);
        return s;
    };
    std::string vsrc = withDefines(vs), fsrc = withDefines(fs);
    // Both stages are compiled before either result is tested, so one run logs the faults of both.
    GLuint v = compile(name, GL_VERTEX_SHADER, vsrc.c_str()), f = compile(name, GL_FRAGMENT_SHADER, fsrc.c_str());
    if (!v || !f) {
        // One stage may have compiled although the other failed, and that one still has to be
        // released.
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    // Attribute slots shared by every program, so one vertex layout serves all.
    glBindAttribLocation(p, 0, "aPos");
    glBindAttribLocation(p, 1, "aNormal");
    glBindAttribLocation(p, 2, "aUV");
    glBindAttribLocation(p, 3, "aColor");
    // Attribute slots take effect only at linking, so all of them must be bound before this call.
    glLinkProgram(p);
    // Detached, the shaders are really deleted: the driver keeps their compiled form
    // for as long as they stay attached.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        logf("render: {} program does not link: {}", name, log);
        glDeleteProgram(p);
        return false;
    }
    // Reached only after a successful link, which is what lets valid() test for nonzero alone.
    id_ = p;
    return true;
}

void Program::destroy() {
    if (id_) glDeleteProgram(id_);
    // With the name cleared, a second call does nothing and valid() turns false.
    id_ = 0;
}

// ---- textures ------------------------------------------------------------------

TextureId GlTextureFactory::create(int width, int height, const uint8_t* rgba, bool smooth) {
    return make(width, height, rgba, smooth, false);
}

TextureId GlTextureFactory::createAlpha(int width, int height, const uint8_t* alpha, bool smooth) {
    return make(width, height, alpha, smooth, true);
}

void GlTextureFactory::update(TextureId t, int x, int y, int width, int height, const uint8_t* rgba) {
    change(t, x, y, width, height, rgba, false);
}

void GlTextureFactory::updateAlpha(TextureId t, int x, int y, int width, int height, const uint8_t* alpha) {
    change(t, x, y, width, height, alpha, true);
}

// A null pixel pointer goes straight to GL, which then reserves storage with undefined content for
// later updates to fill.
TextureId GlTextureFactory::make(int width, int height, const uint8_t* pixels, bool smooth, bool alpha) {
    // Checked before a GL name is generated, so a refusal leaves nothing to release. A side of
    // 8192 passes, 8193 does not.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        logf("render: refused a texture of {}x{} pixels", width, height);
        return {};
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed. With GL's default alignment of 4, a one-byte row 5 pixels wide
    // would be read as 8 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows arrive top first; texture coordinate v = 0 is the top row, as the UI expects.
    if (alpha) {
        // A quarter of the memory of RGBA; the swizzle makes it sample as white with
        // that coverage, so the shaders need not know.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    // Only level 0 is uploaded, so the minifying filter must be one without mipmaps; GL's default
    // would leave the texture incomplete.
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Size and pixel kind are remembered because change() checks every update against them.
    live_[t] = {width, height, alpha};
    return TextureId{t};
}

void GlTextureFactory::change(TextureId t, int x, int y, int width, int height, const uint8_t* pixels, bool alpha) {
    if (!owns(t) || width <= 0 || height <= 0 || !pixels) return;
    ++changes_;
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const Live& l = live_.at(t.id);
    // The far edge may touch the border: in a texture 64 wide, 4 pixels at x = 60 fit and 5 do
    // not.
    if (x < 0 || y < 0 || x + width > l.width || y + height > l.height) {
        logf("render: texture update {}x{} at {},{} is outside its {}x{} texture", width, height, x, y, l.width, l.height);
        return;
    }
    // The pixel format has to suit the storage made at creation, GL_RED for GL_R8 and GL_RGBA for
    // GL_RGBA8.
    if (alpha != l.alpha) {
        logf("render: texture update of {} bytes a texel for a texture of {}", alpha ? 1 : 4, l.alpha ? 1 : 4);
        return;
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void GlTextureFactory::destroy(TextureId t) {
    // Makes a repeated destroy harmless, and keeps names created elsewhere from being deleted
    // here.
    if (!owns(t)) return;
    ++changes_;
    GLuint id = t.id;
    glDeleteTextures(1, &id);
    live_.erase(t.id);
}

void GlTextureFactory::destroyAll() {
    for (auto& [id, size] : live_) {
        GLuint g = id;
        glDeleteTextures(1, &g);
    }
    // Emptied after the loop, since erasing entries inside it would invalidate the iterator.
    live_.clear();
}

}  // namespace bb::gl
