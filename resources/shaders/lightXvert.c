#version 120
#extension GL_EXT_gpu_shader4 : enable
// Light pass, vertex stage: one faux light's orb. The normal carries the
// light's centre, the colour its colour with the power in alpha; the light
// reaches as far as the orb's surface.

#ifdef GL_EXT_gpu_shader4
#define CONSTANT flat varying
#else
#define CONSTANT varying
#endif

CONSTANT vec3 vCentre;
CONSTANT vec4 vLight;
CONSTANT float vReach;

void main()
{
    vCentre = gl_Normal;
    vLight = gl_Color;
    vReach = length(gl_Vertex.xyz - gl_Normal);
    gl_Position = ftransform();
}
