#version 120
// Light pass, vertex stage: one faux light's orb. The normal carries the
// light's centre, the colour its colour with the power in alpha; the light
// reaches as far as the orb's surface.

varying vec3 vCentre;
varying vec4 vLight;
varying float vReach;

void main()
{
    vCentre = gl_Normal;
    vLight = gl_Color;
    vReach = length(gl_Vertex.xyz - gl_Normal);
    gl_Position = ftransform();
}
