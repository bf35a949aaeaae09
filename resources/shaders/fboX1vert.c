#version 120
#extension GL_EXT_gpu_shader4 : enable
// Geometry pass, vertex stage.
// The scene arrives as sent: positions and normals in world coordinates with
// z negated, the corner colour, and in the texture coordinate the material
// code (third) and the entity scale (fourth). Texture matrix 7 holds the
// sun's view, biased into shadow-map coordinates. What is the same for a
// whole draw (the sun's direction, the material) is worked out here.

uniform vec4 lightPos;
uniform vec4 lightLookat;

#ifdef GL_EXT_gpu_shader4
#define CONSTANT flat varying
#else
#define CONSTANT varying
#endif

varying vec4 vColor;
varying vec3 vPosition;
varying vec3 vNormal;
varying vec4 vShadowCoord;
CONSTANT vec3 vMaterial;  // highlight strength, glossiness, 1 when self-lit
CONSTANT vec3 vToSun;     // unit direction towards the sun

void main()
{
    vColor = gl_Color;
    vPosition = gl_Vertex.xyz;
    vNormal = gl_Normal;
    vShadowCoord = gl_TextureMatrix[7] * gl_Vertex;
    vToSun = normalize(lightPos.xyz - lightLookat.xyz);

    // Material code: 8 x (10 x shine + reflect) + 1 self-lit + 2 glass + 4 faux.
    float code = floor(gl_MultiTexCoord0.z + 0.5);
    float fields = floor(code / 8.0);
    float flags = code - fields * 8.0;
    float shine = floor(fields / 10.0);
    float reflectivity = fields - shine * 10.0;
    vMaterial = vec3(clamp(reflectivity / 9.0, 0.0, 1.0), 4.0 + shine * 12.0, mod(flags, 2.0) >= 1.0 ? 1.0 : 0.0);
    gl_Position = ftransform();
}
