#pragma once
// The OpenGL 3.3 core functions, called straight through the system's GL library (libglvnd dispatches them
// to the context that SDL made current). Only engine/front includes this.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
