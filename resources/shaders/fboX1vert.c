#version 120
// Geometry pass, vertex stage.
// The scene arrives as sent: positions and normals in world coordinates with
// z negated, the corner colour, and in the texture coordinate the material
// code (third) and the entity scale (fourth). Texture matrix 7 holds the
// sun's view, biased into shadow-map coordinates. Every output is smooth:
// a flat one sends the renderer's vertex work down a slower path.

varying vec4 vColor;
varying vec3 vPosition;
varying vec3 vNormal;
varying vec4 vShadowCoord;
varying float vMaterialCode;  // decoded per pixel

void main()
{
    vColor = gl_Color;
    vPosition = gl_Vertex.xyz;
    vNormal = gl_Normal;
    vShadowCoord = gl_TextureMatrix[7] * gl_Vertex;
    vMaterialCode = gl_MultiTexCoord0.z;
    gl_Position = ftransform();
}
