#include "canvas/QKOpenGL/QKOpenGLFunctions.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>

QOpenGLFunctions_2_1* QKCurrentGLFunctions()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || context->isOpenGLES())
        return nullptr;
    // The factory caches one instance per context and initialises it.
    return QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context);
}
