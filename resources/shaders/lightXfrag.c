#version 120
#extension GL_EXT_gpu_shader4 : enable
// Light pass, fragment stage: the light of one faux light on the surface
// seen at this pixel, added into the light target.

uniform vec2 screenRes;
uniform sampler2D fbotex0;  // surface colour
uniform sampler2D fbotex1;  // position
uniform sampler2D fbotex2;  // normal
uniform sampler2D fbotex3;  // sun visibility, coverage and kind, sun highlight
uniform sampler2D fbotex4;  // highlight strength, glossiness, kind

varying vec3 vCentre;
varying vec4 vLight;
varying float vReach;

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
    float kind = AT(fbotex3).g;
    if (kind < 0.25 || abs(kind - 0.5) < 0.125) discard;  // sky, or self-lit

    vec3 position = AT(fbotex1).xyz;
    vec3 toLight = vCentre - position;
    float dist = length(toLight);
    float ratio = dist / max(vReach, 0.001);
    float reach = 1.0 - ratio * ratio;
    if (reach <= 0.0) discard;

    vec3 normal = AT(fbotex2).xyz;
    vec4 material = AT(fbotex4);
    vec3 albedo = AT(fbotex0).rgb;
    vec3 dir = toLight / max(dist, 0.0001);
    // The lights stand on the ground, so their light grazes it: wrapped
    // diffuse keeps the ground about them lit, falling to nothing only on
    // faces turned right away.
    float facing = dot(normal, dir);
    float diffuse = clamp((facing + 1.0) * 0.5, 0.0, 1.0);
    vec3 toEye = normalize(gl_ModelViewMatrixInverse[3].xyz - position);
    float highlight = 0.0;
    vec3 between = dir + toEye;
    if (facing > 0.0 && length(between) > 1e-6)
        highlight = pow(max(dot(normal, normalize(between)), 0.0), max(material.g * 128.0, 1.0)) * material.r;
    // The pool keeps the light's own colour on any ground: the surface
    // colour only tints it.
    vec3 tint = mix(albedo, vec3(1.0), 0.5);
    vec3 light = vLight.rgb * (vLight.a * poolGain * reach * reach);
    gl_FragColor = vec4((tint * diffuse + highlight) * light, 1.0);
}
