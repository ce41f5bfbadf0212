#pragma once

#include <SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

#include "app/COpenGL.h"

// A real OpenGL window (SDL on the X display) set up as the game sets up its view:
// 800 x 600, one unit one pixel, blending on, culling of back faces on.
class CGlWindowTest : public ::testing::Test
{
public:
    static constexpr int gWidth = 800;
    static constexpr int gHeight = 600;

protected:
    // Opens the window once per process. Done from SetUp, not SetUpTestSuite, so that a
    // missing display fails the tests instead of skipping them.
    static void OpenWindow()
    {
        static bool sOpened = false;
        if (sOpened)
            return;
        // The X server may refuse a connection for a moment while others connect; retry briefly.
        int status = -1;
        for (int attempt = 0; attempt < 20 && status != 0; ++attempt)
        {
            status = SDL_Init(SDL_INIT_VIDEO);
            if (status != 0)
                SDL_Delay(100);
        }
        ASSERT_EQ(status, 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        ASSERT_NE(SDL_SetVideoMode(gWidth, gHeight, 0, SDL_OPENGL), nullptr) << SDL_GetError();
        // A loader that ends the process (status 1 on an unreadable file) inside a test must
        // count as a failure and say so.
        // The window lives for the whole process, across test suites.
        std::atexit(SDL_Quit);
        std::atexit(FailIfInsideTest);
        sOpened = true;
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        InsideTest() = true;
        gGlobalWindowHeight = gHeight;
        COpenGL view;
        view.SetViewport(gWidth, gHeight);
        view.StartProjectionView();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    void TearDown() override
    {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        InsideTest() = false;
    }

    static bool& InsideTest()
    {
        static bool sInside = false;
        return sInside;
    }

    static void FailIfInsideTest()
    {
        if (InsideTest())
        {
            std::fputs("***** the process ended in the middle of a test\n", stderr);
            _exit(1);
        }
    }

    // The buffer being drawn as RGB bytes, row 0 at the bottom (OpenGL's y).
    // NOTE: read from the context's own read buffer, which is the one drawn
    // into: the back buffer with classic SDL 1.2, a colour attachment of the
    // framebuffer object the compatibility layer over SDL 2 draws into. Naming
    // GL_BACK there is GL_INVALID_OPERATION.
    static std::vector<unsigned char> ReadScreen()
    {
        std::vector<unsigned char> rgb(static_cast<std::size_t>(gWidth) * gHeight * 3);
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, gWidth, gHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    // Level 0 of a texture as bytes of the given format, texture row 0 first.
    static std::vector<unsigned char> ReadTexture(GLuint name, GLenum format, int channels)
    {
        GLint width = 0;
        GLint height = 0;
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * channels);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (!bytes.empty())
            glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }

    static GLint TextureLevelValue(GLuint name, GLenum what)
    {
        GLint value = -1;
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &value);
        return value;
    }

    static GLint BoundTexture()
    {
        GLint name = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return name;
    }
};
