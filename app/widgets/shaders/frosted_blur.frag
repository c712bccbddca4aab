#version 440
// One pass of a separable Gaussian blur along `texelStep`, then cut to a rounded rectangle (`radius` 0 keeps
// the whole rectangle). The source is a reduced copy of the backdrop: `deviation` is counted in its
// texels and stays small, so a fixed number of taps covers two deviations on each side.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texelStep;
    float deviation;
    vec2 itemSize;
    float radius;
};

layout(binding = 1) uniform sampler2D source;

const int taps = 12;

float coverage(vec2 point)
{
    vec2 half_size = 0.5 * itemSize;
    vec2 q = abs(point - half_size) - (half_size - vec2(radius));
    float edge = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    return clamp(0.5 - edge, 0.0, 1.0);
}

void main()
{
    float spread = 2.0 * max(deviation, 0.01) * max(deviation, 0.01);
    vec4 sum = texture(source, qt_TexCoord0);
    float total = 1.0;
    for (int i = 1; i <= taps; ++i) {
        float weight = exp(-float(i * i) / spread);
        vec2 offset = float(i) * texelStep;
        sum += weight * (texture(source, qt_TexCoord0 + offset) + texture(source, qt_TexCoord0 - offset));
        total += 2.0 * weight;
    }
    fragColor = (sum / total) * coverage(qt_TexCoord0 * itemSize) * qt_Opacity;
}
