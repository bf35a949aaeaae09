#version 120
#extension GL_EXT_gpu_shader4 : enable
// Composition pass: lights each pixel's surface with the sun (dimmed to the
// shadow colour where the shadow map hides it), the ambient term and the
// faux-light target, adds the sun's highlight and fades distant ground into
// the haze of the sky.

uniform sampler2D def0;     // faux light
uniform sampler2D fbotex0;  // surface colour
uniform sampler2D fbotex1;  // position
uniform sampler2D fbotex2;  // normal
uniform sampler2D fbotex3;  // sun visibility, coverage and kind, sun highlight
uniform sampler2D fbotex4;  // highlight strength, glossiness, kind
uniform vec4 ShadowColor;
uniform vec3 shipPos;       // the ship, z not negated

#ifdef GL_EXT_gpu_shader4
#define CONSTANT flat varying
#else
#define CONSTANT varying
#endif

CONSTANT vec3 vToSun;
CONSTANT vec3 vSun;
CONSTANT vec3 vHighlight;
CONSTANT vec2 vRipplePhase;
CONSTANT float vSkyScale;
CONSTANT vec2 vTexelSize;

const vec3 ambient = vec3(0.22, 0.22, 0.26);
const vec3 skyTop = vec3(0.22, 0.40, 0.74);
const vec3 skyHaze = vec3(0.70, 0.78, 0.88);
const float hazeStart = 24.0;
const float hazeEnd = 38.0;

// Every read is of this pixel's own texel: where the driver can, fetch it
// without filtering.
#ifdef GL_EXT_gpu_shader4
#define AT(tex) texelFetch2D(tex, ivec2(gl_FragCoord.xy), 0)
#else
#define AT(tex) texture2D(tex, gl_FragCoord.xy * vTexelSize)
#endif

void main()
{
    vec4 surface = AT(fbotex3);
    if (surface.g < 0.25) {
        gl_FragColor = vec4(mix(skyHaze, skyTop, clamp(gl_FragCoord.y * vSkyScale - 0.3, 0.0, 1.0)), 1.0);
        return;
    }

    vec3 albedo = AT(fbotex0).rgb;
    vec3 position = AT(fbotex1).xyz;
    vec3 colour = albedo;  // self-lit
    if (abs(surface.g - 0.5) >= 0.125) {
        vec3 normal = AT(fbotex2).xyz;
        float diffuse = max(dot(normal, vToSun), 0.0);
        vec3 shade = mix(ShadowColor.rgb, vec3(1.0), surface.r);
        colour = albedo * (ambient + vSun * (diffuse * shade)) + surface.b * vHighlight + AT(def0).rgb;
        if (abs(surface.g - 0.75) < 0.125) {
            // Ripples on water, as strong as its highlight.
            float ripple = sin(position.x * 1.7 + vRipplePhase.x) * sin(position.z * 2.3 + vRipplePhase.y);
            colour += vec3(0.08 * AT(fbotex4).r * ripple * surface.r);
        }
    }

    float dist = length(position.xz - vec2(shipPos.x, -shipPos.z));
    gl_FragColor = vec4(mix(colour, skyHaze, smoothstep(hazeStart, hazeEnd, dist)), 1.0);
}
