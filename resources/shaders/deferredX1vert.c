#version 120
#extension GL_EXT_gpu_shader4 : enable
// Composition pass, vertex stage: one quad over the screen. What is the same
// for every pixel is worked out here, once per corner.

uniform vec4 lightPos;
uniform vec4 lightLookat;
uniform vec4 LightColor;    // rgb and power
uniform int Time;           // milliseconds
uniform vec2 resolution;

#ifdef GL_EXT_gpu_shader4
#define CONSTANT flat varying
#else
#define CONSTANT varying
#endif

CONSTANT vec3 vToSun;       // unit direction towards the sun
CONSTANT vec3 vSun;         // the sun's light at full visibility
CONSTANT vec3 vHighlight;   // the sun's highlight colour
CONSTANT vec2 vRipplePhase; // the two ripple waves' phases
CONSTANT float vSkyScale;   // share of the sky's top colour per pixel row
CONSTANT vec2 vTexelSize;   // one pixel in texture coordinates

const float sunScale = 0.8;  // keeps lit colours below saturation

void main()
{
    vToSun = normalize(lightPos.xyz - lightLookat.xyz);
    vSun = LightColor.rgb * (LightColor.a * sunScale);
    vHighlight = LightColor.rgb * 2.0;
    // The clock is folded into one minute, which both wave periods divide.
    float t = float(Time - (Time / 60000) * 60000) * 0.001;
    vRipplePhase = vec2(t * 2.0943951, -t * 1.5707963);
    vSkyScale = 1.4 / resolution.y;
    vTexelSize = 1.0 / resolution;
    gl_Position = ftransform();
}
