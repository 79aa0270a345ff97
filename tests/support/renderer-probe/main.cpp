// What Corvane's own binary does when started to probe the renderer: the tests
// spawn this in its place.
#include "Platform/Rendering/SceneGraphChoice.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], OpenGLRendererProbe::probeArgument) == 0)
        OpenGLRendererProbe::answerAndExit(argv[2]);
    std::fprintf(stderr, "usage: %s %s DISPLAY\n", argv[0], OpenGLRendererProbe::probeArgument);
    return 2;
}
