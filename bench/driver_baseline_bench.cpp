// What the software renderer itself costs in resident memory, without any of the
// game: a bare GL ES 3.0 context, then the same context after it has drawn one lit
// triangle a few times (the first shaded draw brings in the driver's shader compiler
// and raster threads' working memory). The game's own share of its resident memory
// is what it uses beyond the second figure.
// Run alone, so that nothing else has touched the driver yet:
//   SDL_VIDEODRIVER=offscreen build/bin/driver_baseline_bench
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>

#include "platform/process_status.h"

namespace {

double residentMb() { return double(bb::processStatusKb("VmRSS")) / 1024; }

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

void BM_DriverBaseline(benchmark::State& state) {
    for (auto _ : state) {
        const double start = residentMb();
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError("no video");
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_Window* w = SDL_CreateWindow("baseline", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
        if (!c) {
            state.SkipWithError("no GL ES context");
            return;
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(w);
        glFinish();
        const double context = residentMb();

        const char* vs = "#version 300 es\nlayout(location = 0) in vec3 aPos; uniform mat4 uM; out vec3 vN;\n"
                         "void main() { vN = aPos; gl_Position = uM * vec4(aPos, 1.0); }\n";
        const char* fs = "#version 300 es\nprecision mediump float; in vec3 vN; uniform vec3 uL; out vec4 o;\n"
                         "void main() { o = vec4(vec3(max(dot(normalize(vN), uL), 0.0)), 1.0); }\n";
        GLuint p = glCreateProgram();
        glAttachShader(p, compile(GL_VERTEX_SHADER, vs));
        glAttachShader(p, compile(GL_FRAGMENT_SHADER, fs));
        glLinkProgram(p);
        const float tri[] = {-1, -1, 0.5f, 1, -1, 0.5f, 0, 1, 0.5f};
        GLuint vbo = 0, vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glEnable(GL_DEPTH_TEST);
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "uM"), 1, GL_FALSE, identity);
        glUniform3f(glGetUniformLocation(p, "uL"), 0, 0, 1);
        for (int i = 0; i < 60; ++i) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            SDL_GL_SwapWindow(w);
        }
        glFinish();
        state.counters["process_start_mb"] = start;
        state.counters["bare_context_mb"] = context - start;
        state.counters["after_one_shaded_draw_mb"] = residentMb() - start;
        SDL_GL_DeleteContext(c);
        SDL_DestroyWindow(w);
        SDL_Quit();
    }
}
// Once: the driver keeps what it loaded for the life of the process.
BENCHMARK(BM_DriverBaseline)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
