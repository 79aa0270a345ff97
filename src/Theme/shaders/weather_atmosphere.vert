#version 440
// weather_atmosphere_vertex: the item's quad as it is; the fragment stage paints
// the whole scene from the texture coordinate.

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 coord;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float time;
    float kind;
    float quality;
    float pixelRatio;
    float drawableWidth;
    float drawableHeight;
    float cornerRadius;
};

void main()
{
    coord = qt_MultiTexCoord0;
    gl_Position = qt_Matrix * qt_Vertex;
}
