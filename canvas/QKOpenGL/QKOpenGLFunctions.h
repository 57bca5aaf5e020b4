#pragma once

class QOpenGLFunctions_2_1;

// The fixed-function entry points of the current context, or null when no
// context is current or it offers no OpenGL 2.1 compatibility profile. Every
// GL call of the canvas goes through this, so that a missing context turns a
// draw or an upload into nothing rather than a crash.
QOpenGLFunctions_2_1* QKCurrentGLFunctions();
