#version 120
// Geometry pass, fragment stage. Writes five targets:
//   0  surface colour, with its alpha (water blends over the land)
//   1  position in world coordinates as sent (z negated), w 1
//   2  unit normal, w 1
//   3  r: sun visibility (1 lit, 0 in shadow), g: coverage and kind (0 no
//      surface, 0.5 self-lit, 0.75 translucent, 1 solid), b: sun highlight
//      (power applied, halved)
//   4  r: highlight strength, g: glossiness / 128, b: kind (0 solid,
//      0.5 translucent, 1 self-lit)
// The data targets write alpha 1 so that the alpha blend keeps them whole.

uniform float shadowRange;    // depth bias in world units
uniform float shadowFalloff;  // depth over which a shadow fades in
uniform vec4 lightPos;        // the sun and the point it looks at
uniform vec4 lightLookat;
uniform vec4 lightColor;      // rgb and power
uniform sampler2D ShadowMap;

varying vec4 vColor;
varying vec3 vPosition;
varying vec3 vNormal;
varying vec4 vShadowCoord;
varying float vMaterialCode;

// Near and far planes of the sun's view; its field of view is 45 degrees
// across the map's rows (2 tan 22.5 = 0.8284), and its texels are square.
const float sunNear = 3.5;
const float sunFar = 50000.0;
const float sunSpan = 0.82842712;

// The shadow map's size; its texels are read unfiltered at their centres.
const vec2 mapSize = vec2(2400.0, 1920.0);
#define BLOCKER(t) texture2D(ShadowMap, (t + 0.5) / mapSize).r

// Distance from the sun for a depth value of its view.
float SunDistance(float depth)
{
    float z = depth * 2.0 - 1.0;
    return 2.0 * sunNear * sunFar / (sunFar + sunNear - z * (sunFar - sunNear));
}

// Share of the sun that reaches this point. Each texel of the map compares
// the distance of this point with that of the blocker it holds; near this
// point's depth, a depth step d is a distance step of d * D^2 (far - near) /
// (near * far), D being this point's distance. The bias grows with the
// slope of the surface against the sun's ray: tan of its tilt for each
// texel of the filter's reach. The filter weighs the four texels about the
// point bilinearly, so that a shadow's edge runs smoothly across a texel.
float SunVisibility(vec4 shadowCoord, float cosTilt)
{
    if (shadowCoord.w <= 0.0) return 1.0;
    vec3 c = shadowCoord.xyz / shadowCoord.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float distance = SunDistance(c.z);
    float perDepth = distance * distance * ((sunFar - sunNear) / (sunNear * sunFar));
    float cosT = clamp(cosTilt, 0.1, 1.0);
    float tanTilt = sqrt(1.0 - cosT * cosT) / cosT;
    float bias = shadowRange + 1.5 * distance * (sunSpan / mapSize.y) * tanTilt;

    vec2 t = c.xy * mapSize - 0.5;  // texel centres at whole numbers
    vec2 base = floor(t);
    vec2 f = t - base;
    vec4 blockers = vec4(BLOCKER(base), BLOCKER(base + vec2(1.0, 0.0)), BLOCKER(base + vec2(0.0, 1.0)),
                         BLOCKER(base + vec2(1.0, 1.0)));
    vec4 lit = 1.0 - clamp(((c.z - blockers) * perDepth - bias) / shadowFalloff, 0.0, 1.0);
    vec2 row = mix(lit.xz, lit.yw, f.x);
    return mix(row.x, row.y, f.y);
}

void main()
{
    float len2 = dot(vNormal, vNormal);
    vec3 normal = len2 > 0.0 ? vNormal * inversesqrt(len2) : vec3(0.0, 1.0, 0.0);
    vec3 toSun = normalize(lightPos.xyz - lightLookat.xyz);
    float facing = dot(normal, toSun);

    // Material code: 8 x (10 x shine + reflect) + 1 self-lit + 2 glass + 4 faux.
    float code = floor(vMaterialCode + 0.5);
    float fields = floor(code / 8.0);
    float flags = code - fields * 8.0;
    float shine = floor(fields / 10.0);
    float reflectivity = fields - shine * 10.0;
    bool selfLit = mod(flags, 2.0) >= 1.0;
    bool translucent = vColor.a < 0.95;
    float strength = clamp(reflectivity / 9.0, 0.0, 1.0);
    float gloss = 4.0 + shine * 12.0;
    if (translucent) {
        strength = max(strength, 0.6);
        gloss = max(gloss, 48.0);
    }
    float kind = selfLit ? 1.0 : (translucent ? 0.5 : 0.0);

    float visible = 0.0;
    float highlight = 0.0;
    if (facing > 0.0) {
        // The map is seen from the sun's place, so the tilt that matters is
        // against the ray from there.
        visible = SunVisibility(vShadowCoord, dot(normal, normalize(lightPos.xyz - vPosition)));
        vec3 toEye = normalize(gl_ModelViewMatrixInverse[3].xyz - vPosition);
        vec3 between = toSun + toEye;
        vec3 halfway = length(between) > 1e-6 ? normalize(between) : normal;
        highlight = pow(max(dot(normal, halfway), 0.0), gloss) * strength * visible * lightColor.w;
    }

    gl_FragData[0] = vColor;
    gl_FragData[1] = vec4(vPosition, 1.0);
    gl_FragData[2] = vec4(normal, 1.0);
    float coverage = selfLit ? 0.5 : (translucent ? 0.75 : 1.0);
    gl_FragData[3] = vec4(visible, coverage, clamp(highlight * 0.5, 0.0, 1.0), 1.0);
    gl_FragData[4] = vec4(strength, min(gloss, 128.0) / 128.0, kind, 1.0);
}
