#version 120
#extension GL_EXT_gpu_shader4 : enable
// Light pass, fragment stage: the light of one faux light on the surface
// seen at this pixel, added into the light target. A light inside whose
// sphere the eye stands covers the whole screen, so the cheap tests come
// first.

uniform vec2 screenRes;
uniform sampler2D fbotex0;  // surface colour
uniform sampler2D fbotex1;  // position
uniform sampler2D fbotex2;  // normal
uniform sampler2D fbotex3;  // sun visibility, coverage and kind, sun highlight
uniform sampler2D fbotex4;  // highlight strength, glossiness, kind

#ifdef GL_EXT_gpu_shader4
#define CONSTANT flat varying
#else
#define CONSTANT varying
#endif

CONSTANT vec3 vCentre;
CONSTANT vec4 vLight;   // colour, power in alpha
CONSTANT float vReach;

const float poolGain = 2.0;  // light at the centre of a pool, per unit of power

// Every read is of this pixel's own texel: where the driver can, fetch it
// without filtering.
#ifdef GL_EXT_gpu_shader4
#define AT(tex) texelFetch2D(tex, ivec2(uv * screenRes), 0)
#else
#define AT(tex) texture2D(tex, uv)
#endif

void main()
{
    vec2 uv = gl_FragCoord.xy / screenRes;
    vec3 position = AT(fbotex1).xyz;
    vec3 toLight = vCentre - position;
    float ratio2 = dot(toLight, toLight) / max(vReach * vReach, 1e-6);
    if (ratio2 >= 1.0) discard;
    float kind = AT(fbotex3).g;
    if (kind < 0.25 || abs(kind - 0.5) < 0.125) discard;  // sky, or self-lit

    float reach = 1.0 - ratio2;
    vec3 normal = AT(fbotex2).xyz;
    vec3 albedo = AT(fbotex0).rgb;
    vec4 material = AT(fbotex4);
    vec3 dir = toLight * inversesqrt(max(dot(toLight, toLight), 1e-8));
    // The lights stand on the ground, so their light grazes it: wrapped
    // diffuse keeps the ground about them lit, falling to nothing only on
    // faces turned right away.
    float facing = dot(normal, dir);
    float diffuse = clamp((facing + 1.0) * 0.5, 0.0, 1.0);
    float highlight = 0.0;
    if (material.r > 0.0 && facing > 0.0) {
        vec3 between = dir + normalize(gl_ModelViewMatrixInverse[3].xyz - position);
        if (length(between) > 1e-6)
            highlight = pow(max(dot(normal, normalize(between)), 0.0), max(material.g * 128.0, 1.0)) * material.r;
    }
    // The pool keeps the light's own colour on any ground: the surface
    // colour only tints it.
    vec3 tint = mix(albedo, vec3(1.0), 0.5);
    vec3 light = vLight.rgb * (vLight.a * poolGain * reach * reach);
    gl_FragColor = vec4((tint * diffuse + highlight) * light, 1.0);
}
