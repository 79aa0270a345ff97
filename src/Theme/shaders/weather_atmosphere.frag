#version 440
// weather_atmosphere_fragment: the weather backdrop of one mood, the same scene
// as the drawn path (sky gradient, then the sun, wind, rain or snow layer),
// computed per pixel. Lengths are in points (drawable pixels over pixelRatio) so
// speeds and sizes match the drawn picture. `time` counts seconds from the
// backdrop's creation; `kind` is 0 sun, 1 wind, 2 rain, 3 snow; `quality` 1 is a
// preview with every element, 0 the island with the smaller set. The picture
// is clipped to a rectangle with corners of `cornerRadius` points.

layout(location = 0) in vec2 coord;
layout(location = 0) out vec4 fragColor;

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

const float PI = 3.14159265;

vec3 col;   // the picture so far (opaque)
float aa;   // one pixel, in points

void over(vec3 c, float alpha)
{
    col = mix(col, c, clamp(alpha, 0.0, 1.0));
}

// Coverage of a stroke of half width hw at distance d from its centre line.
float strokeCov(float d, float hw)
{
    return clamp((hw - d) / aa + 0.5, 0.0, 1.0);
}

float segmentDistance(vec2 p, vec2 a, vec2 b)
{
    vec2 pa = p - a;
    vec2 ba = b - a;
    float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0);
    return length(pa - ba * h);
}

// Coverage of the ellipse inscribed in the rectangle r (x, y, width, height).
float ellipseCov(vec2 p, vec4 r)
{
    vec2 radii = max(r.zw * 0.5, vec2(1e-3));
    vec2 q = (p - (r.xy + radii)) / radii;
    float d = length(q);
    float grad = length(q / radii) / max(d, 1e-4);
    return clamp(0.5 - (d - 1.0) / max(grad, 1e-4) / aa, 0.0, 1.0);
}

float circleCov(vec2 p, vec2 c, float radius)
{
    return clamp(0.5 - (length(p - c) - radius) / aa, 0.0, 1.0);
}

// Distance to a quadratic curve whose x runs evenly from x0 to x0 + len
// (control point half way across): nearly flat, so the vertical gap will do.
float flatCurveDistance(vec2 p, float x0, float len, float y0, float yc, float y1)
{
    float u = (p.x - x0) / len;
    if (u < 0.0)
        return length(p - vec2(x0, y0));
    if (u > 1.0)
        return length(p - vec2(x0 + len, y1));
    float v = 1.0 - u;
    return abs(p.y - (v * v * y0 + 2.0 * u * v * yc + u * u * y1));
}

void sun(vec2 p, vec2 size, float t, bool full)
{
    float m = min(size.x, size.y);
    vec2 c = vec2(0.72 * size.x, 0.28 * size.y);
    float radius = 0.55 * m * (0.85 + 0.15 * sin(1.4 * t));
    float r = length(p - c);
    if (r < radius) {
        float s = clamp((r - 2.0) / max(radius - 2.0, 1e-3), 0.0, 1.0);
        // Premultiplied stops: warm 0.45, orange 0.12, clear.
        vec4 a = vec4(vec3(1.00, 0.75, 0.35) * 0.45, 0.45);
        vec4 b = vec4(vec3(1.00, 0.55, 0.20) * 0.12, 0.12);
        vec4 g = s < 0.5 ? mix(a, b, s * 2.0) : mix(b, vec4(0.0), (s - 0.5) * 2.0);
        col = col * (1.0 - g.a) + g.rgb;
    }
    int n = full ? 12 : 8;
    float hw = (full ? 2.2 : 1.5) * 0.5;
    for (int i = 0; i < 12; ++i) {
        if (i >= n)
            break;
        float a = 2.0 * PI * float(i) / float(n) + 0.35 * t;
        vec2 dir = vec2(cos(a), sin(a));
        float outer = (0.42 + 0.04 * sin(float(i) + 2.0 * t)) * m;
        over(vec3(1.00, 0.82, 0.40), 0.35 * strokeCov(segmentDistance(p, c + 0.08 * m * dir, c + outer * dir), hw));
    }
    over(vec3(1.00, 0.88, 0.45), circleCov(p, c, 0.11 * m));
}

void wind(vec2 p, vec2 size, float t, bool full)
{
    float w = size.x;
    float h = size.y;
    int puffs = full ? 5 : 3;
    for (int i = 0; i < 5; ++i) {
        if (i >= puffs)
            break;
        float fi = float(i);
        float x = mod(90.0 * fi + (7.0 * fi + 18.0) * t, w + 80.0) - 40.0;
        float y = (0.18 + 0.14 * fi) * h;
        float pw = (0.22 + 0.06 * mod(fi, 3.0)) * w;
        float ph = 0.38 * pw;
        float cov = max(ellipseCov(p, vec4(x, y, pw, ph)),
                        ellipseCov(p, vec4(x + 0.25 * pw, y - 0.35 * ph, 0.55 * pw, 0.9 * ph)));
        over(vec3(1.0), (0.10 + 0.02 * fi) * cov);
    }
    int streaks = full ? 10 : 6;
    for (int j = 0; j < 10; ++j) {
        if (j >= streaks)
            break;
        float fj = float(j);
        float phi = 0.7 * fj + (1.2 + 0.15 * fj) * t;
        float y = (0.35 + 0.055 * fj) * h;
        float s1 = sin(phi);
        float x0 = (0.05 + 0.08 * s1) * w;
        float len = (0.35 + 0.20 * sin(0.7 * phi)) * w;
        float d = flatCurveDistance(p, x0, len, y, y - 6.0, y + 4.0 * s1);
        over(vec3(0.55, 0.85, 0.90), 0.28 * strokeCov(d, 0.6));
    }
    if (!full)
        return;
    float sway = 10.0 * sin(2.4 * t);
    float bx = 0.18 * w;
    float by = 0.92 * h;
    // The stalk rises almost evenly, so its curve parameter follows the height.
    float u = clamp((by - p.y) / (0.35 * h), 0.0, 1.0);
    float sx = bx + 2.0 * u * (1.0 - u) * 0.4 * sway + u * u * sway;
    float sy = by - (2.0 * u * (1.0 - u) * 0.18 * h + u * u * 0.35 * h);
    over(vec3(1.0), 0.22 * strokeCov(length(p - vec2(sx, sy)), 1.25));
    over(vec3(0.35, 0.55, 0.42), 0.55 * ellipseCov(p, vec4(bx + sway - 16.0, by - 0.42 * h, 32.0, 24.0)));
}

void rain(vec2 p, vec2 size, float t, bool full)
{
    float w = size.x;
    float h = size.y;
    vec4 cloud = vec4(0.12 * w, 0.08 * h, 0.70 * w, 0.22 * h);
    over(vec3(1.0), 0.14 * ellipseCov(p, cloud));
    over(vec3(1.0), 0.10 * ellipseCov(p, vec4(cloud.x + 0.15 * cloud.z, cloud.y - 8.0, 0.70 * cloud.z, cloud.w + 16.0)));
    int drops = full ? 48 : 28;
    for (int i = 0; i < 48; ++i) {
        if (i >= drops)
            break;
        float fi = float(i);
        float x = (0.08 + 0.84 * mod(fi, 12.0) / 12.0) * w;
        float v = 90.0 + 25.0 * mod(fi, 5.0);
        float y = mod(40.0 * floor(fi / 12.0) + v * t + 13.0 * fi, h + 20.0) - 10.0;
        if (abs(p.x - x) > 3.0)
            continue;
        over(vec3(0.55, 0.75, 1.00), 0.45 * strokeCov(segmentDistance(p, vec2(x, y), vec2(x - 1.2, y + 9.0)), 0.65));
    }
    for (int k = 0; k < 3; ++k) {
        float fk = float(k);
        float q = (sin(2.2 * t + fk) + 1.0) * 0.5;
        float base = 0.18 + 0.12 * fk;
        float centre = 0.15 + 0.25 * fk;
        float width = (0.7 + 0.3 * q) * base * w;
        over(vec3(0.39, 0.82, 1.00), (0.12 + 0.10 * q) * ellipseCov(p, vec4(centre * w - width * 0.5, 0.88 * h, width, 5.0 + 3.0 * q)));
    }
}

void snow(vec2 p, vec2 size, float t, bool full)
{
    float w = size.x;
    float h = size.y;
    float u = clamp(p.x / w, 0.0, 1.0);
    float v = 1.0 - u;
    float top = v * v * 0.78 * h + 2.0 * u * v * (0.72 + 0.02 * sin(0.6 * t)) * h + u * u * 0.82 * h;
    over(vec3(1.0), 0.18 * clamp((p.y - top) / aa + 0.5, 0.0, 1.0));
    int flakes = full ? 40 : 24;
    for (int i = 0; i < 40; ++i) {
        if (i >= flakes)
            break;
        float fi = float(i);
        float x = mod(fi, 10.0) / 10.0 * w + 18.0 * sin(0.4 * fi + 0.9 * t);
        float speed = 22.0 + 8.0 * mod(fi, 7.0);
        float y = mod(17.0 * fi + speed * t, h + 24.0) - 12.0;
        float d = 2.0 * (1.2 + 0.7 * mod(fi, 4.0));
        over(vec3(1.0), (0.55 + 0.12 * mod(fi, 3.0)) * circleCov(p, vec2(x, y) + d * 0.5, d * 0.5));
    }
}

void main()
{
    float ratio = max(pixelRatio, 1e-3);
    vec2 size = vec2(drawableWidth, drawableHeight) / ratio;
    vec2 p = coord * size;
    aa = 1.0 / ratio;
    int k = int(kind + 0.5);
    bool full = quality > 0.5;

    vec3 top = vec3(0.12, 0.18, 0.32);
    vec3 bottom = vec3(0.08, 0.10, 0.18);
    if (k == 1) {
        top = vec3(0.10, 0.16, 0.22);
        bottom = vec3(0.06, 0.09, 0.14);
    } else if (k == 2) {
        top = vec3(0.08, 0.12, 0.22);
        bottom = vec3(0.04, 0.06, 0.12);
    } else if (k == 3) {
        top = vec3(0.12, 0.14, 0.22);
        bottom = vec3(0.06, 0.07, 0.12);
    }
    col = mix(top, bottom, coord.y);

    if (k == 0)
        sun(p, size, time, full);
    else if (k == 1)
        wind(p, size, time, full);
    else if (k == 2)
        rain(p, size, time, full);
    else
        snow(p, size, time, full);

    // Outside the rounded corners the backdrop is clear (premultiplied).
    vec2 r = max(abs(p - size * 0.5) - (size * 0.5 - vec2(cornerRadius)), vec2(0.0));
    float inside = clamp(0.5 - (length(r) - cornerRadius) / aa, 0.0, 1.0);
    fragColor = vec4(col, 1.0) * inside * qt_Opacity;
}
