#version 120
// Composition pass, vertex stage: one quad over the screen.

void main()
{
    gl_Position = ftransform();
}
