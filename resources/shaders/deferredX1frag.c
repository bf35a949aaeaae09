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
uniform vec4 lightPos;
uniform vec4 lightLookat;
uniform vec4 LightColor;    // rgb and power
uniform vec4 ShadowColor;
uniform vec3 shipPos;       // the ship, z not negated
uniform int Time;           // milliseconds
uniform vec2 resolution;

const vec3 ambient = vec3(0.22, 0.22, 0.26);
const float sunScale = 0.8;  // keeps lit colours below saturation
const vec3 skyTop = vec3(0.22, 0.40, 0.74);
const vec3 skyHaze = vec3(0.70, 0.78, 0.88);
const float hazeStart = 24.0;
const float hazeEnd = 38.0;

// Every read is of this pixel's own texel: where the driver can, fetch it
// without filtering.
#ifdef GL_EXT_gpu_shader4
#define AT(tex) texelFetch2D(tex, ivec2(uv * resolution), 0)
#else
#define AT(tex) texture2D(tex, uv)
#endif

void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;
    vec3 sky = mix(skyHaze, skyTop, clamp(uv.y * 1.4 - 0.3, 0.0, 1.0));
    vec4 surface = AT(fbotex3);
    if (surface.g < 0.25) {
        gl_FragColor = vec4(sky, 1.0);
        return;
    }

    vec3 albedo = AT(fbotex0).rgb;
    vec3 position = AT(fbotex1).xyz;
    vec3 normal = AT(fbotex2).xyz;
    vec3 faux = AT(def0).rgb;

    vec3 colour;
    if (abs(surface.g - 0.5) < 0.125) {
        colour = albedo;  // self-lit
    } else {
        vec3 toSun = normalize(lightPos.xyz - lightLookat.xyz);
        float diffuse = max(dot(normal, toSun), 0.0);
        vec3 shade = mix(ShadowColor.rgb, vec3(1.0), surface.r);
        vec3 sun = LightColor.rgb * LightColor.a * sunScale * diffuse * shade;
        colour = albedo * (ambient + sun) + surface.b * 2.0 * LightColor.rgb + faux;
        if (abs(surface.g - 0.75) < 0.125) {
            // Ripples on water, as strong as its highlight; the clock is
            // folded into one minute, which both wave periods divide.
            float t = float(Time - (Time / 60000) * 60000) * 0.001;
            float ripple = sin(position.x * 1.7 + t * 2.0943951) * sin(position.z * 2.3 - t * 1.5707963);
            colour += vec3(0.08) * AT(fbotex4).r * ripple * surface.r;
        }
    }

    float dist = length(position.xz - vec2(shipPos.x, -shipPos.z));
    colour = mix(colour, skyHaze, smoothstep(hazeStart, hazeEnd, dist));
    gl_FragColor = vec4(colour, 1.0);
}
